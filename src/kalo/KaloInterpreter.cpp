/*
 * Drives one run. begin attaches the streams, starts error reporting, seeds the random numbers and
 * notes the text bytes already held. loadText fetches the program text, walk evaluates the
 * prepared program unless it failed to prepare or only a check was asked, and end drops the run's
 * global layer, flushes the sinks and returns the status. Variables defined between runs go into
 * that layer, so they last only until the next run ends.
 */
#include "kalo/KaloInterpreter.h"

#include <ctime>
#include <deque>

#include "kalo/KaloEvaluator.h"

namespace {

bool ReadFile(const std::string& name, std::string& text) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return false;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
    // A file that cannot be read (a folder, say) is as absent as a missing one.
    const bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}

// Reads a template's script up to and including "ENDKALO", then consumes the white space after
// it, the first other character and two more (the rest of the HTML comment's closing "-->").
void ReadUpToEnd(std::FILE* stream, std::string& text) {
    static constexpr std::string_view kEnd = "ENDKALO";
    int c;
    while ((c = std::fgetc(stream)) != EOF) {
        text.push_back(static_cast<char>(c));
        if (text.size() >= kEnd.size() &&
            text.compare(text.size() - kEnd.size(), kEnd.size(), kEnd) == 0)
            break;
    }
    if (c == EOF) return;
    do c = std::fgetc(stream);
    while (c == ' ' || (c >= '\t' && c <= '\r'));
    // For "ENDKALO -->": the spaces are skipped, '-' is the first other character, and the two
    // further reads take "->".
    for (int more = 0; more < 2 && c != EOF; ++more) c = std::fgetc(stream);
}

}  // namespace

KaloInterpreter::KaloInterpreter() = default;

KaloInterpreter::~KaloInterpreter() = default;

void KaloInterpreter::setGlobals(std::shared_ptr<const KaloGlobals> globals) {
    state_.globals.setBase(std::move(globals));
    // A new base changes where names resolve, so this counts as a change of variable places.
    ++state_.generation;
}

bool KaloInterpreter::defineVariable(std::string_view name, char type, float number,
                                     std::string_view text, bool truth) {
    std::string storedName;
    KaloValue value;
    if (!prepareDefinition(name, type, number, text, truth, storedName, value)) return false;
    // findWritable copies a prepared global into the layer first, so a redefinition never touches
    // the shared globals; an existing variable of another type refuses the definition.
    KaloValue* existing = state_.globals.findWritable(storedName);
    if (existing && existing->type() != value.type()) return false;
    if (existing)
        *existing = std::move(value);
    else
        state_.globals.insert(storedName, std::move(value));
    return true;
}

bool KaloInterpreter::loadText(const KaloProgramSource& source, std::string& text) {
    std::string fileName = source.fileName;
    if (fileName.empty() && source.stream) {
        ReadUpToEnd(source.stream, text);
        return true;
    }
    if (fileName.empty() && source.text) {
        text.assign(*source.text);
        return true;
    }
    if (fileName.empty()) {
        // With no source given, the file name is asked for on the output and read as one line;
        // with no input the name stays empty.
        state_.output->write("Program file name: ");
        state_.output->flush();
        if (state_.input) state_.input->readLine(fileName);
        state_.output->write("\n\n");
    }
    if (ReadFile(fileName, text)) return true;
    state_.errors.raise(KaloStatus::kBadFileName, KaloErrorSink::kNoLine, fileName);
    return false;
}

void KaloInterpreter::begin(const KaloStreams& streams) {
    state_.input = streams.input;
    state_.output = streams.output ? streams.output : &discard_;
    error_ = streams.error ? streams.error : &discard_;
    state_.errors.start(error_);
    // Seeded from the clock on each run, so random numbers differ from run to run.
    state_.seedRandom(static_cast<uint32_t>(std::time(nullptr)));
    // The bytes held before the run, the prepared globals among them, are the base the text budget
    // counts from.
    state_.textBase = KaloTextBytesHeld();
}

void KaloInterpreter::walk(const KaloProgram& program) {
    // A program whose preparation failed reports its error here and is not evaluated; a check
    // stops after that report either way.
    if (!program.reportFailure(state_.errors) && !layoutOnly_) KaloEvaluator(state_, program).run();
}

int KaloInterpreter::end() {
    // Clears the run's own variables and hidden names; the prepared globals stay attached for the
    // next run.
    state_.globals.reset();
    state_.output->flush();
    // The error sink is flushed separately only when it differs from the output, so a shared sink
    // is flushed once.
    if (error_ != state_.output) error_->flush();
    state_.input = nullptr;
    state_.output = error_ = nullptr;
    return state_.errors.finish();
}

int KaloInterpreter::runProgram(const KaloProgramSource& source, const KaloStreams& streams) {
    begin(streams);
    std::string text;
    if (loadText(source, text)) {
        std::shared_ptr<const KaloProgram> program = KaloProgram::prepare(text);
        // Swapping with an empty string releases the buffer, which clear() would keep.
        std::string().swap(text);  // the text is not needed past the lexer
        walk(*program);
    }
    return end();
}

int KaloInterpreter::runProgram(const KaloProgram& program, const KaloStreams& streams) {
    begin(streams);
    walk(program);
    return end();
}

int KaloInterpreter::checkProgram(const KaloProgramSource& source, const KaloStreams& streams) {
    layoutOnly_ = true;
    // runProgram reads layoutOnly_ through walk, so the flag must be set around the call and
    // restored after it.
    const int status = runProgram(source, streams);
    layoutOnly_ = false;
    return status;
}

int KaloInterpreter::runText(std::string_view program, KaloOutput& out) {
    return runProgram(KaloProgramSource::fromText(program), {nullptr, &out, &out});
}
