// COrvLinkSequential on its own: what its Init says about its children, and how it answers for them (values
// joined in order, the first child's number and device answers, a boolean that any false child makes false).
#include "links/orv_link_sequential.h"

#include <gtest/gtest.h>

#include "links_fixture.h"

namespace
{
// The sequential link's parent is a fresh link set, but the link itself is owned by m_sequences
// and not by that set.
class SequentialLinkTest : public linktest::LinkSetsTest
{
protected:
    // The sequential link of a `seq` element read on its own into a new link set.
    COrvLinkSequential& Sequence(const std::string& seq, int expectedInit)
    {
        m_documents.push_back(linktest::ParseXml("<button>" + seq + "</button>"));
        // Only the first `seq` under the wrapping `button` is read.
        wxXmlNode* element = linktest::FindElement(m_documents.back().get(), "seq");
        m_elements.push_back(std::make_unique<linktest::LinkedElement>(&m_hosts));
        auto link = std::make_unique<COrvLinkSequential>(&m_elements.back()->Set());
        EXPECT_EQ(link->Init(element), expectedInit) << seq;
        m_sequences.push_back(std::move(link));
        return *m_sequences.back();
    }

    std::vector<std::unique_ptr<COrvLinkSequential>> m_sequences;
};

// Non-link children, text or other elements, are skipped. Only a child `<link/>` that fails its
// own Init makes the result -1, and then only the children read before it are kept: one here.
TEST_F(SequentialLinkTest, InitTellsWhetherItHasLinkChildren)
{
    const struct
    {
        const char* seq;
        int init;
        size_t children;
    } cases[] = {
        {"<seq/>", 1, 0},
        {"<seq>text only</seq>", 1, 0},
        {"<seq><other/></seq>", 1, 0},
        {"<seq><link type='fixed' value='1'/><other/><link type='fixed' value='2'/></seq>", 0, 2},
        {"<seq><link type='fixed' value='1'/><link/><link type='fixed' value='2'/></seq>", -1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sequence(c.seq, c.init).GetChildren().size(), c.children) << c.seq;
}

TEST_F(SequentialLinkTest, ValuesComeFromTheChildrenInOrder)
{
    COrvLinkSequential& seq = Sequence("<seq><link type='fixed' value='7'/><link type='fixed' value='on'/></seq>", 0);
    wxString text;
    EXPECT_EQ(seq.GetValue(text), 0);
    EXPECT_EQ(text, "7\non");
    int number = -1;
    EXPECT_EQ(seq.GetInt(number), 0);
    EXPECT_EQ(number, 7) << "the first child's number";

    // An empty sequence returns 1 from Init, yet GetInt still succeeds and reports 0.
    COrvLinkSequential& empty = Sequence("<seq/>", 1);
    EXPECT_EQ(empty.GetInt(number), 0);
    EXPECT_EQ(number, 0) << "no child counts as 0";
    EXPECT_FALSE(empty.GetRange(text)) << "no child has no range";
}

// Both "1" and "true" read as true, and both "0" and "false" read as false. An empty sequence is
// true.
TEST_F(SequentialLinkTest, AnyFalseChildMakesItFalse)
{
    const struct
    {
        const char* seq;
        bool value;
    } cases[] = {
        {"<seq/>", true},
        {"<seq><link type='fixed' value='1'/><link type='fixed' value='true'/></seq>", true},
        {"<seq><link type='fixed' value='1'/><link type='fixed' value='0'/></seq>", false},
        {"<seq><link type='fixed' value='false'/><link type='fixed' value='1'/></seq>", false},
    };
    for (const auto& c : cases)
    {
        // Starting from the opposite value shows that GetBool really wrote its result.
        bool value = !c.value;
        // Only the empty sequence has no link children, so Init returns 1 for it and 0 for the
        // others.
        EXPECT_EQ(Sequence(c.seq, std::string(c.seq) == "<seq/>" ? 1 : 0).GetBool(value), 0) << c.seq;
        EXPECT_EQ(value, c.value) << c.seq;
    }
}
}  // namespace
