/*
 * Wraps wxFileConfig so that every write, rename or delete marks the settings dirty when the base
 * call returns true. Flush renders the whole text and hands it to ReplaceFileContents only while
 * dirty. The constructor turns auto-save off, and the destructor flushes in its place.
 */
#include "storage/user_settings_file.h"

#include <wx/mstream.h>

#include "storage/file_replace.h"

CUserSettingsFile::CUserSettingsFile(const wxString& path)
    : wxFileConfig(wxString(), wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE, wxConvAuto()), m_path(path)
{
    // The base class would save with its own unsafe write when destroyed; this class saves first.
    DisableAutoSave();
}

CUserSettingsFile::~CUserSettingsFile()
{
    Flush();
}

bool CUserSettingsFile::Flush(bool)
{
    if (!m_dirty)
        return true;
    // The text is built in memory first, so a failed Save leaves both the file and the dirty flag
    // as they were.
    wxMemoryOutputStream text;
    if (!Save(text, wxConvUTF8))
        return false;
    const wxStreamBuffer* buffer = text.GetOutputStreamBuffer();
    if (!ReplaceFileContents(m_path, buffer->GetBufferStart(), text.GetSize()))
        return false;
    // Cleared only after the replace succeeded, so a failed save is tried again at the next Flush
    // or at destruction.
    m_dirty = false;
    return true;
}

bool CUserSettingsFile::Changed(bool result)
{
    // Sticky: a failed write after a successful one keeps the flag set (true, then false, stays
    // true).
    m_dirty = m_dirty || result;
    return result;
}

bool CUserSettingsFile::DoWriteString(const wxString& key, const wxString& value)
{
    return Changed(wxFileConfig::DoWriteString(key, value));
}

bool CUserSettingsFile::DoWriteLong(const wxString& key, long value)
{
    return Changed(wxFileConfig::DoWriteLong(key, value));
}

bool CUserSettingsFile::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return Changed(wxFileConfig::RenameEntry(oldName, newName));
}

bool CUserSettingsFile::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return Changed(wxFileConfig::RenameGroup(oldName, newName));
}

bool CUserSettingsFile::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
    return Changed(wxFileConfig::DeleteEntry(key, groupIfEmptyAlso));
}

bool CUserSettingsFile::DeleteGroup(const wxString& key)
{
    return Changed(wxFileConfig::DeleteGroup(key));
}
