// A main window stand-in for the drive step: records what the applicant would see, answers questions.
#pragma once

#include "frontend/SelectionView.h"

#include <deque>
#include <string>
#include <vector>

namespace frontend::testing {

class RecordingView : public SelectionView {
public:
    // Answers of the next questions, in order; a question without an answer is answered No.
    std::deque<bool> answers;
    bool browserWorks = true;

    std::vector<std::string> shown;     // "error: ...", "details: ...", "message: ...", "confirm: ...", "page: ..."
    std::vector<std::string> statuses;  // every status text, the empty ones too
    bool sendEnabled = false;
    bool receiptEnabled = false;
    int receiptRuns = 0;
    int emptyDriveSelections = 0;
    bool requestDataShown = false;
    bool ended = false;

    void setStatus(const std::string& text) override { statuses.push_back(text); }
    void showError(const std::string& text, const std::string& details) override
    {
        shown.push_back("error: " + text);
        if (!details.empty())
            shown.push_back("details: " + details);
    }
    void showMessage(const std::string& text) override { shown.push_back("message: " + text); }
    bool confirm(const std::string& text) override
    {
        shown.push_back("confirm: " + text);
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes;
    }
    bool openPage(const std::string& url) override
    {
        shown.push_back("page: " + url);
        return browserWorks;
    }
    void showRequestData() override { requestDataShown = true; }
    void clearRequestData() override { requestDataShown = false; }
    void selectEmptyDrive() override { ++emptyDriveSelections; }
    void enableSend(bool enabled) override { sendEnabled = enabled; }
    void enableReceipt(bool enabled) override { receiptEnabled = enabled; }
    void runReceipt() override { ++receiptRuns; }
    void endApplication() override { ended = true; }
};

} // namespace frontend::testing
