#include "cli/help.h"

#include "cli/command_options.h"
#include "cli/options.h"
#include "cli/update_command.h"

namespace quorvel::cli {

std::string MainHelp(std::span<const OptionDef> mainOptions, const std::vector<std::unique_ptr<Command>>& commands)
{
    const std::string program = Str(kProgram);
    const std::string gbk = " [" + Dashed(kGbkOption) + "] [-" + std::string(1, kOutputShortOption) + ' ' +
                            Str(kFileOperand) + "] ";
    const std::string separator = Str(kPageSeparator);
    std::string text = "Usage: " + program + gbk + "COMMAND [options]\n       " + program + gbk + "PAGE [options] " +
                       separator + " PAGE [options] ...\n       " + program + ' ' + Dashed(kHelpOption) + " | " +
                       Dashed(kVersionOption) + "\n\n";
    text += Wrapped("Writes the register code of Quorvel's pages as its code area holds it, with CR LF line breaks, "
                    "and ends it with a line break, so that outputs joined one after the other keep their lines "
                    "apart. Several pages (" +
                        PageCommandNames() + ") go in one call with " + InQuotes(separator) +
                        " between them; their code follows the order of the notebook's tabs. UTF-8, or GBK with " +
                        Dashed(kGbkOption) +
                        ". An option that picks an item of a list takes the item's index or its caption. \"" +
                        Str(kDecodeCommand) + "\" reads such code back.",
                    0, 0);
    text += "\n\nCommands:\n";
    for (const auto& command : commands)
        text += "  " + Synopsis(command->SynopsisName(), command->Options(), 2) + "\n      " + command->Summary() + '\n';
    text += '\n' + OptionsTable(mainOptions);
    text += "\n\"" + program + " COMMAND " + Dashed(kHelpOption) +
            "\" describes the options of one command.\n\n"
            "Exit status: 0 done; 1 the generation failed, nothing of the code read can be\n"
            "set on the pages, or an input cannot be read (the reasons on standard error,\n"
            "nothing on standard output); 2 bad options; 3 decode read part of the code\n"
            "(what it read on standard output, the reasons for the rest on standard error).\n";
    return text;
}

std::string CommandHelp(const Command& command, std::span<const OptionDef> options)
{
    const std::string usage = "Usage: " + Str(kProgram) + ' ';
    return usage + Synopsis(command.SynopsisName(), command.Options(), Columns(usage)) + "\n\n" +
           Wrapped(command.Description(), 0, 0) + "\n\n" + OptionsTable(options);
}
}  // namespace quorvel::cli
