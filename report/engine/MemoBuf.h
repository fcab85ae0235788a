// Memo text held in memory with its format blocks apart, word-wrapped and printed between two edges of a report.
#pragma once

#include "ReportBase.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace report {

// Format blocks that take effect at one character position of the stripped text; several blocks
// at one position are joined into one block.
struct TFormatItem {
    std::string Data;
    int Position = 0;
};

// Text is UTF-8 as every report text; positions and lengths count bytes, and a line is never cut
// inside a character.
class TMemoBuf : public TBaseMemoBuf {
public:
    TMemoBuf();

    void GetLine(bool& endOfParagraph, std::string& line) override;
    int MemoLinesLeft() override;
    void PrintLines(int lines, bool printTabs) override;

    void SetText(const std::string& text);
    void SetData(const char* data, std::size_t length);
    void SetRTF(const char* rich, std::size_t length);
    // Reads `length` bytes (0: the rest of the stream) and loads them.
    void LoadFromStream(std::istream& stream, std::size_t length);
    void Clear();

    void ResetPos();
    void SetPos(int position);
    int GetPos() const { return Pos; }
    int GetSize() const { return static_cast<int>(Buffer.size()); }
    int GetCapacity() const { return Capacity; }
    const std::string& GetText() const { return Buffer; }
    const std::vector<TFormatItem>& GetItems() const { return Items; }
    bool HasItems() const { return !Items.empty(); }

    void InsertText(int position, const std::string& text);
    void DeleteText(int position, int count);
    // Leaves Pos on the first match; an empty text finds nothing.
    bool Search(const std::string& text, bool caseMatters);
    bool FindNext();
    // The search goes on after each replacement, so a replacement holding the search text is not replaced again.
    void ReplaceAll(const std::string& searchText, const std::string& replacement, bool caseMatters);

    void SaveState();
    void RestoreState();

    // The format block that gives the font in effect at a position, from scratch.
    std::string CodesAt(int position) const;
    void AddItem(const std::string& codes, int position);

    double HeightLeft = 0; // user units; > 0 stops PrintLines when it is used up
    int BufferIncrement = 256;
    bool NoFinalLineBreak = false;
    bool ProcessCodes = true; // format blocks are taken out of loaded text into the items
    bool LoadAsRTF = false;   // the next load converts rich text first

private:
    std::string GetWord();
    void WrapLine(int width, bool& endOfParagraph, std::string& line);
    bool TakeLineEnd();
    void FillByCharacters(int width, int lineStart, const std::string& prefix, std::string& line);
    std::string InsertCodes(const std::string& raw, int lineStart) const;
    int MeasureLine(const std::string& line) const;
    int LineWidth() const;
    TBaseReport& Report() const;
    std::string TabPrefix() const;
    void EndLine(bool paragraph);
    void PrintLine(const std::string& line, bool endOfParagraph);
    bool MatchesAt(int position) const;

    std::string Buffer;
    int Capacity = 0;
    int Pos = 0;
    bool NewParagraph = true;
    bool NewLine = true;
    std::string SearchText;
    bool CaseMatters = false;
    std::vector<TFormatItem> Items;
    bool ReplaceItem = false;
    int SavedPos = 0;
    bool SavedNewParagraph = true;
    bool SavedNewLine = true;
};

} // namespace report
