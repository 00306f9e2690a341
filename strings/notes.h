// The notes that --warn prints: collected from the evaluator as it reads a
// line, then told in the program's language, left to right.
#pragma once

#include <string>
#include <vector>

#include "evaluator/observer.h"
#include "strings/language.h"

namespace tvx {

class NoteCollector : public Observer {
public:
    void note(const Note& note) override { notes_.push_back(note); }
    // The notes in column order, each told once; the collector is empty afterwards.
    std::vector<Note> take();

private:
    std::vector<Note> notes_;
};

// One note's text, without its column.
std::string describe(const Note& note, const NoteTexts& texts);

}  // namespace tvx
