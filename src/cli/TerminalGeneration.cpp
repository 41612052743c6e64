/*
 * Runs a loaded catalog's generation through TGenThread, with TerminalHost as the GenerationHost
 * that prints its progress, and lists a run's plan without writing anything. GenerateOnTerminal
 * first prints the template package's warnings, then starts the thread and waits for it while
 * TerminalHost's statusCall prints status lines and counts. Afterwards it reads GenerationState to
 * explain an unreadable template or a script error, and prints a total of the problems.
 * ListGenerationPlan builds the same TGenThread with its own non-verbose host and flags, but only
 * calls listPlan.
 */
#include "TerminalGeneration.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The terminal as the run's window. Status lines are printed as they come, but those that only
// say what is being worked on need --verbose. On a terminal one line is rewritten with the
// counts and the time left; elsewhere a line of counts is printed at every tenth of the work.
class TerminalHost : public GenerationHost {
public:
    // Rewrites a single live line only when standard output is a terminal. start_ is the base for
    // the time-left estimate.
    explicit TerminalHost(bool verbose)
        : live_(::isatty(STDOUT_FILENO) == 1),
          verbose_(verbose),
          start_(std::chrono::steady_clock::now()) {}

    void statusCall(WorkerChannel& channel) override {
        if (!channel.newStatus) {
            // A call with new counts alone.
            if (live_) std::printf("\r\033[K");
            showCounts(channel);
            std::fflush(stdout);
            return;
        }
        const std::string& line = channel.statusText;
        // Lines marked as progress lines need verbose_. Other lines, and every line that carries
        // an outcome, are always printed.
        const bool shown = verbose_ || !channel.progressLine || channel.outcome;
        if (live_) std::printf("\r\033[K");
        if (shown) {
            std::fflush(stdout);
            // Only a finished run that neither succeeded nor was cancelled prints its line on
            // standard error; a cancelled run's line goes to standard output.
            const bool failed = channel.outcome && !channel.outcome->succeeded() &&
                                channel.outcome->result != GenerationOutcome::Result::Cancelled;
            std::fprintf(failed ? stderr : stdout, "%s\n", line.c_str());
        }
        // No counts follow the outcome line, so that line is the run's last output.
        if (!channel.outcome) showCounts(channel);
        std::fflush(stdout);
    }

private:
    void showCounts(const WorkerChannel& c) {
        const int total = c.pagesTotal + c.picturesTotal;
        // With nothing to count, nothing is shown, which also avoids dividing by zero.
        if (total == 0) return;
        const int pictures = c.picturesMade + c.picturesCached;
        // Started pages plus made or cached pictures, over the total. For example, 30 pages
        // started and 20 pictures of 100 give 0.5; the result is capped at 1.
        const double done = std::min(1.0, double(c.pagesStarted + pictures) / total);
        const std::string counts = progressCounts(c);
        if (live_) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
            std::string left;
            // Estimated only after 2% of the work and one second. At 10 seconds and 0.25 done, 10
            // × 0.75 / 0.25 gives 30 seconds left.
            if (done > 0.02 && seconds > 1) {
                const long remaining = std::lround(seconds * (1 - done) / done);
                left = ", about" + elapsedTimeText(remaining).substr(6) + " left";
            }
            std::printf("%s%s", counts.c_str(), left.c_str());
        } else if (!verbose_ && static_cast<int>(done * 10) > tenths_) {
            tenths_ = static_cast<int>(done * 10);
            std::printf("Progress: %d%%: %s\n", tenths_ * 10, counts.c_str());
        }
    }

    bool live_, verbose_;
    std::chrono::steady_clock::time_point start_;
    int tenths_ = 0;
};

std::string Shown(const std::string& path) {
    // Purely lexical, so "a/./b/../c" shows as "a/c" without touching the disk.
    return std::filesystem::path(path).lexically_normal().string();
}

// Says which template is missing and every library that was searched for it.
void ExplainBadTemplate(const CliContext& context, const MXCatalog& catalog,
                        const TemplatePackage& package) {
    const std::string& name = catalog.Template;
    std::string libraries;
    // The searched libraries are joined with " or ".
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
    // The line number is appended only when it is positive.
    if (place.line > 0) where += ":" + std::to_string(place.line);
    std::fprintf(stderr, "%s: script error (%d): %s\n", where.c_str(), state.scriptErrorCode,
                 place.message.c_str());
    std::fprintf(stderr, "   while making %s\n",
                 place.record.empty() ? "a main page" : place.record.c_str());
}

}  // namespace

// Its own ActivityFlags are shared with no signal handler, so nothing cancels a listing. The plan
// lines are printed even when the run would fail.
bool ListGenerationPlan(const CliContext& context, MXCatalog& catalog) {
    TerminalHost host(false);
    GenerationState state;
    ActivityFlags flags;
    TGenThread generation(catalog, context.home, state, flags, host);
    std::vector<std::string> lines;
    const std::string failure = generation.listPlan(lines);
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (failure.empty()) return true;
    std::fprintf(stderr, "%s\n", failure.c_str());
    // The template is explained only when the outcome marks it unreadable.
    if (state.outcome.templateUnreadable)
        ExplainBadTemplate(context, catalog, findTemplatePackage(context.home, catalog.Template));
    return false;
}

bool GenerateOnTerminal(const CliContext& context, MXCatalog& catalog, ActivityFlags& flags,
                        const TerminalGenerationOptions& options) {
    const TemplatePackage package = findTemplatePackage(context.home, catalog.Template);
    size_t problems = 0;
    // A package whose description is a link is warned of here too; generation refuses it.
    if (package.readable() || package.state == TemplatePackage::State::DescriptionLink) {
        for (const TemplateFinding& finding : checkTemplatePackage(package)) {
            std::fprintf(stderr, "Template warning: %s\n", formatFinding(finding).c_str());
            ++problems;
        }
    }

    TerminalHost host(options.verbose);
    GenerationState state;
    state.jobs = options.jobs;
    state.useCache = options.useCache;
    TGenThread generation(catalog, context.home, state, flags, host);
    // When the thread cannot start, this returns false with no explanation and no problem count.
    if (!generation.start()) return false;
    generation.wait();
    if (state.outcome.templateUnreadable) ExplainBadTemplate(context, catalog, package);
    if (state.scriptErrorCode < 0) ExplainScriptError(state);
    // Each bool adds 0 or 1 to the warnings already counted.
    problems += state.outcome.templateUnreadable + (state.scriptErrorCode < 0);
    if (problems > 0) std::fprintf(stderr, "%s\n", problemCount(problems).c_str());
    // The result comes from the outcome alone; template warnings never make the run fail.
    return state.outcome.succeeded();
}
