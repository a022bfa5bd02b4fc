#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testamero {

// The characters of a 25-line screen, kept by the screens that must show or compare them
// again: the terminal redraws from it, the plain stream writes its rows from it.
class ScreenGrid {
  public:
    explicit ScreenGrid(int columns);

    int columns() const { return columns_; }
    void clear();
    void put(int line, int column, char character);
    void scrollUp();
    char at(int line, int column) const;
    // The whole line, blanks included.
    std::string_view row(int line) const;
    // The line without its trailing blanks.
    std::string_view trimmedRow(int line) const;

  private:
    int columns_;
    std::vector<std::string> rows_;
};

}  // namespace testamero
