#pragma once
// The sixteen captions (1-10 are the Rubrik names) and the file stems of the ten Rubriken.

#include <array>
#include <string>

class RubrikTable {
  public:
    static constexpr int Rubriken = 10;

    RubrikTable() { loadDefaults(); }
    // The built-in captions and stems.
    void loadDefaults();
    const std::string& caption(int index) const;
    void setCaption(int index, std::string text);
    const std::string& stem(int rubrik) const { return stems_.at(rubrik); }
    // dir + stem + letter + ".jxd", e.g. "/data/JXKAAA.jxd" for Rubrik 1, letter 'A'.
    std::string fileName(const std::string& dir, int rubrik, char letter) const {
        return dir + stem(rubrik) + letter + ".jxd";
    }

  private:
    std::array<std::string, 16> captions_;
    std::array<std::string, 11> stems_;
};
