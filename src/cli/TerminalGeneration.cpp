#include "TerminalGeneration.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "catalog/ActivityFlags.h"
#include "catalog/FileHelpers.h"
#include "catalog/MXCatalog.h"
#include "catalog/StartupFolder.h"
#include "generator/GenerationHost.h"
#include "generator/GenerationState.h"
#include "generator/TGenThread.h"
#include "generator/TemplateCheck.h"
#include "generator/TemplateDescription.h"
#include "generator/TemplateLibrary.h"

namespace {

// The terminal as the run's window. Status lines are printed as they come; on a terminal one
// line is rewritten instead, with the count of pages and pictures done.
class TerminalHost : public GenerationHost {
public:
    TerminalHost() : live_(::isatty(STDOUT_FILENO) == 1) {}

    void statusCall(WorkerChannel& channel) override {
        if (channel.pictureToSave && !channel.picturePath.empty()) {
            savePictureInChannel(channel);
            ++pictures_;
        }
        if (!channel.newStatus) return;
        pages_ = std::max(pages_, channel.pagesStarted);
        const std::string& line = channel.statusText;
        if (!live_ || channel.stageLine || channel.outcome) {
            if (live_) std::printf("\r\033[K");
            std::fflush(stdout);
            const bool failed = channel.outcome && !channel.outcome->succeeded() &&
                                channel.outcome->result != GenerationOutcome::Result::Cancelled;
            std::fprintf(failed ? stderr : stdout, "%s\n", line.c_str());
        } else {
            std::printf("\r\033[K[%d pages, %d pictures] %.60s", pages_, pictures_, line.c_str());
        }
        std::fflush(stdout);
    }

private:
    bool live_;
    int pages_ = 0, pictures_ = 0;
};

std::string Shown(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// Says which template is missing and every library that was searched for it.
void ExplainBadTemplate(const CliContext& context, const MXCatalog& catalog,
                        const TemplatePackage& package) {
    const std::string& name = catalog.Template;
    std::string libraries;
    for (const std::string& library : TemplateLibraries(context.home))
        libraries += (libraries.empty() ? "" : " or ") + Shown(library);
    if (name.empty()) {
        std::fprintf(stderr, "marlix: the catalog names no template (choose one of %s)\n",
                     libraries.c_str());
    } else if (package.state == TemplatePackage::State::NotFound) {
        std::fprintf(stderr,
                     "marlix: template \"%s\" not found in %s (--home DIR names the folder "
                     "that holds Templates/)\n",
                     name.c_str(), libraries.c_str());
    } else {
        const bool link = package.state == TemplatePackage::State::DescriptionLink;
        std::fprintf(stderr, "marlix: template \"%s\": %s/mxinfo.dat %s\n", name.c_str(),
                     Shown(package.folder).c_str(),
                     link ? "is a link; files of a package may not be links" : "cannot be opened");
    }
}

void ExplainScriptError(const GenerationState& state) {
    const ScriptErrorPlace& place = state.scriptErrorPlace;
    std::string where = Shown(place.templatePath);
    if (place.line > 0) where += ":" + std::to_string(place.line);
    std::fprintf(stderr, "%s: script error (%d): %s\n", where.c_str(), state.scriptErrorCode,
                 place.message.c_str());
    std::fprintf(stderr, "   while making %s\n",
                 place.record.empty() ? "a main page" : place.record.c_str());
}

}  // namespace

bool GenerateOnTerminal(const CliContext& context, MXCatalog& catalog, ActivityFlags& flags) {
    const TemplatePackage package = findTemplatePackage(context.home, catalog.Template);
    size_t problems = 0;
    // A package whose description is a link is warned of here too; generation refuses it.
    if (package.readable() || package.state == TemplatePackage::State::DescriptionLink) {
        for (const TemplateFinding& finding : checkTemplatePackage(package)) {
            std::fprintf(stderr, "Template warning: %s\n", formatFinding(finding).c_str());
            ++problems;
        }
    }

    TerminalHost host;
    GenerationState state;
    TGenThread generation(catalog, context.home, state, flags, host);
    if (!generation.start()) return false;
    generation.wait();
    if (state.outcome.templateUnreadable) ExplainBadTemplate(context, catalog, package);
    if (state.scriptErrorCode < 0) ExplainScriptError(state);
    problems += state.outcome.templateUnreadable + (state.scriptErrorCode < 0);
    if (problems > 0) std::fprintf(stderr, "%s\n", problemCount(problems).c_str());
    return state.outcome.succeeded();
}
