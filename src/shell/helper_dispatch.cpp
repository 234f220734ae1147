/*
 * Maps the helper's first argument to a command, and a check's result to the exit code.
 */
#include "shell/helper_dispatch.h"

EHelperCommand ParseHelperCommand(int argc, const wchar_t* const* argv)
{
    if (argc < 2 || argv[1] == nullptr)
        return EHelperCommand::Unknown;
    const std::wstring word = argv[1];
    if (word == L"isprocessmodulloaded")
        return EHelperCommand::IsExtensionLoaded;
    if (word == L"killexplorer")
        return EHelperCommand::KillExplorer;
    return EHelperCommand::Unknown;
}

int RunHelperCommand(EHelperCommand command, const std::function<int()>& isExtensionLoaded,
                     const std::function<int()>& killExplorer)
{
    switch (command)
    {
        case EHelperCommand::IsExtensionLoaded:
            // Only exactly 1 counts; 0, -1 or 2 all give 0.
            return isExtensionLoaded() == 1 ? 1 : 0;
        case EHelperCommand::KillExplorer:
            return killExplorer() == 1 ? 1 : 0;
        case EHelperCommand::Unknown:
            break;
    }
    // Unknown, and any value outside the enumeration, gives -1.
    return -1;
}
