// marlix notes: what the vendor's notes file says, as the notes window would show it.

#include <cstdio>

#include "CliCommand.h"
#include "vendorlink/VendorNotes.h"
#include "vendorlink/VendorServer.h"

namespace {

int RunNotes(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kNotes{"notes", "notes",
                        "fetch the vendor's notes: message, version notice and templates", RunNotes,
                        ""};
const CliCommandRegistration registration(kNotes);

int RunNotes(const CliContext&, const std::vector<std::string>& args) {
    // Any argument at all is a usage error, because the command has no options.
    if (!args.empty()) return UsageError(kNotes, "notes takes no arguments");
    VendorNotes notes;
    std::string error;
    if (!FetchVendorNotes(VendorServerUrl(), notes, &error)) {
        std::fprintf(stderr, "marlix: cannot fetch the notes: %s\n", error.c_str());
        return 1;
    }
    std::fputs(notes.notesText.c_str(), stdout);
    // A line end is added when the notes lack a final one, so that the heading starts on its own
    // line.
    if (notes.notesText.empty() || notes.notesText.back() != '\n') std::fputs("\n", stdout);
    std::printf("Available Templates:\n");
    // One template name per line; with no templates, only the heading is printed.
    for (const std::string& name : notes.templates) std::printf("%s\n", name.c_str());
    return 0;
}

}  // namespace
