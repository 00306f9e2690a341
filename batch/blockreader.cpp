#include "batch/blockreader.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "batch/inputready.h"

namespace tvx::batch {
void BlockReader::readAll() {
    for (std::size_t i = 0; i < options_.expressions.size() && !pipeline_.stopped(); ++i) addExpression(i);
    if (options_.files.empty() && options_.expressions.empty()) readStream(stdin, nullptr);
    for (const std::string& file : options_.files) {
        if (pipeline_.stopped()) break;
        readFile(file);
    }
    takeBackAll();
}

void BlockReader::addExpression(std::size_t i) {
    const std::string& e = options_.expressions[i];
    ReadPart part{ReadPart::Kind::expression, true, "-e", i + 1};
    part.tooLong = e.size() > kMaxLine;
    part.begin = current_->size;
    if (!part.tooLong) current_->append(e);
    part.end = current_->size;
    add(part);
}

void BlockReader::readFile(const std::string& name) {
    if (name == "-") return readStream(stdin, name.c_str());
    std::FILE* in = std::fopen(name.c_str(), "r");
    if (in == nullptr) return add({ReadPart::Kind::failure, true, name.c_str(), static_cast<std::size_t>(errno)});
    readStream(in, name.c_str());
    std::fclose(in);
}

// `name` is null for standard input read alone. -j 1 asks, before each line,
// whether the output has failed, and flushes it where the line begins a
// read; a line across reads is read without either.
void BlockReader::readStream(std::FILE* in, const char* name) {
#ifdef _WIN32
    // Lines are split here, CR LF included; a Ctrl-Z in the input is no end of it.
    _setmode(_fileno(in), _O_BINARY);
#endif
    KeptLines kept(kMaxLine);
    std::size_t number = 1;   // for the next lines part: the source's first line
    bool openChecked = true;  // whether the line not yet ended was checked at its start
    while (!pipeline_.stopped()) {
        bool checked = true;
        if (kept.atLineStart()) {
            add({ReadPart::Kind::flush, true, nullptr, 0});
            checked = false;
            if (!inputReady(in)) takeBackAll();  // answer what has come before waiting for more
        }
        if (!linesOpen_) openLines(name, number, checked);
        number = 0;
        Block& block = *current_;
        const long n = readSome(in, block.text.get() + block.size, pipeline_.readBytes());
        if (n > 0) {
            const std::size_t before = kept.unfinishedLength();
            char* const read = block.text.get() + block.size;
            block.size += kept.keep(read, static_cast<std::size_t>(n));
            if (pipeline_.countsLines())
                block.lines += lineEnds({read, static_cast<std::size_t>(block.text.get() + block.size - read)});
            if (kept.unfinishedLength() != before + static_cast<std::size_t>(n)) openChecked = true;
            else if (before == 0) openChecked = checked;
            if (block.size >= pipeline_.blockBytes() || block.lines >= kBlockLines) cutBlock(kept, name, openChecked);
            continue;
        }
        if (n == 0) {
            if (!kept.atLineStart()) {  // a last line without its LF, then -j 1 flushes before the end
                add({ReadPart::Kind::flush, true, nullptr, 0});
            }
            break;
        }
        const std::size_t error = static_cast<std::size_t>(errno != 0 ? errno : EIO);
        if (!kept.atLineStart()) {  // the line being read is lost
            current_->size -= kept.unfinished();
            checked = openChecked;
        }
        add({ReadPart::Kind::failure, checked, name, error});
        break;
    }
    closeLines();
    std::clearerr(in);  // standard input may be named again, after its end at a terminal
}

void BlockReader::openLines(const char* name, std::size_t number, bool checked) {
    ReadPart part{ReadPart::Kind::lines, checked, name, number};
    part.begin = current_->size;
    current_->parts.push_back(part);
    linesOpen_ = true;
}

void BlockReader::closeLines() {
    if (!linesOpen_) return;
    current_->parts.back().end = current_->size;
    linesOpen_ = false;
}

// A full block goes out after its last whole line; the start of a line not
// yet ended begins the next.
void BlockReader::cutBlock(const KeptLines& kept, const char* name, bool openChecked) {
    const ReadPart part = current_->parts.back();
    const std::size_t open = kept.unfinished();
    const std::size_t cut = current_->size - open;
    if (cut == 0) return;
    char rest[kMaxLine + 2];
    std::memcpy(rest, current_->text.get() + cut, open);
    current_->size = cut;
    sendOut();
    const bool whole = cut != part.begin;  // the part took whole lines; the next goes on after them
    openLines(name, whole ? 0 : part.number, whole ? open == 0 || openChecked : part.checked);
    current_->append({rest, open});
}

void BlockReader::add(const ReadPart& part) {
    closeLines();
    current_->parts.push_back(part);
    if (current_->size >= pipeline_.blockBytes() || current_->parts.size() >= kBlockParts) sendOut();
}

// The block being read goes to be evaluated.
void BlockReader::sendOut() {
    closeLines();
    if (current_->parts.empty()) return;
    current_ = pipeline_.send(std::move(current_));
}

void BlockReader::takeBackAll() {
    sendOut();
    pipeline_.takeBackAll();
}

}  // namespace tvx::batch
