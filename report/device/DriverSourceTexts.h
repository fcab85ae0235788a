// The texts a queue's driver gives its paper sources, read from its PPD.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace report {

// The driver's text for each of `keywords`, the queue's media sources as its server lists them,
// from `choiceTexts`, the texts of its PPD's InputSlot choices in the PPD's order. The server makes
// one keyword of each choice, in that order, so the two are paired by place. Where that pairing
// cannot be sure (the counts differ, or a keyword stands for more than one choice) the keywords
// concerned get no text.
std::map<std::string, std::string> MatchSourceTexts(const std::vector<std::string>& keywords,
                                                    const std::vector<std::string>& choiceTexts);

// The texts of the InputSlot choices of the queue's PPD, as its server hands the PPD out, in the
// PPD's order; none when the queue has no PPD, or its PPD no such option.
std::vector<std::string> PpdInputSlotTexts(const std::string& queue);

} // namespace report
