#include "console/screenfit.h"

namespace tvx {
namespace {

// Characters, not bytes: a UTF-8 continuation byte takes no column.
std::size_t columnsOf(std::string_view line) {
    std::size_t count = 0;
    for (const char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

std::size_t rowsTaken(std::string_view text, std::size_t columns) {
    if (columns == 0) columns = 1;
    std::size_t rows = 0;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::size_t width = columnsOf(text.substr(0, lf));
        rows += width == 0 ? 1 : (width + columns - 1) / columns;
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    }
    return rows;
}

std::vector<std::string> fitLines(std::vector<std::string> lines, std::size_t rows, std::size_t columns,
                                  const Language& language) {
    std::size_t all = 0;
    for (const std::string& line : lines) all += rowsTaken(line, columns);
    if (all <= rows) return lines;
    if (rows == 0) return {};
    std::size_t kept = 0, used = 0;
    while (kept < lines.size() && used + rowsTaken(lines[kept], columns) + 1 <= rows) {
        used += rowsTaken(lines[kept++], columns);
    }
    const std::size_t left = lines.size() - kept;
    lines.resize(kept);
    lines.push_back(formatText(left == 1 ? language.noteLeftOut : language.notesLeftOut, left));
    return lines;
}

}  // namespace tvx
