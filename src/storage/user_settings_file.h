#pragma once
// CUserSettingsFile: the per-user settings file as the program's configuration object. A wxFileConfig whose
// saving never endangers the file: the text is written beside it, synced and renamed over it in one step
// (ReplaceFileContents), so a power cut while saving keeps either the old settings or the new ones, and a failed
// save keeps the old file and is logged. Saved when flushed and, if anything changed, when destroyed.
//
// Thread contract: GUI thread (the configuration object is not shared).
#include <wx/fileconf.h>

class CUserSettingsFile : public wxFileConfig
{
public:
    explicit CUserSettingsFile(const wxString& path);
    ~CUserSettingsFile() override;

    // Writes the file when something changed since the last save; false when that failed.
    bool Flush(bool currentOnly = false) override;
    bool IsDirty() const { return m_dirty; }
    const wxString& GetFilePath() const { return m_path; }

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
    bool DeleteGroup(const wxString& key) override;

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;

private:
    bool Changed(bool result);

    wxString m_path;
    bool m_dirty = false;
};
