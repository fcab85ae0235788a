// A transfer window stand-in for the roads: records what the user would see, in order, and answers questions.
#pragma once

#include "client/window/TransferView.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace client::testing {

class RecordingView : public TransferView {
public:
    // Answers of the next questions, in order; a question without an answer is answered No.
    std::deque<bool> answers;
    // What the user does whenever the window would take input: while it processes messages and
    // after every packet.
    std::function<void()> user;

    // "status: ...", "step: m p", "applicant: name | id | form", "total: n", "progress ended",
    // "speed timer on/off", "error: ...", "warning: ...", "details: ...", "confirm: ...",
    // "cancel on/off", "receipt on/off", "close on", "receipt run", "close".
    std::vector<std::string> events;
    std::int64_t movedBytes = 0;
    bool cancelEnabled = false;

    void SetStatus(const std::string& text) override { events.push_back("status: " + text); }
    void SetStep(int maximum, int position) override
    {
        events.push_back("step: " + std::to_string(maximum) + " " + std::to_string(position));
    }
    void ProcessMessages() override { act(); }
    void ShowApplicant(const std::string& name, const std::string& id, const std::string& form) override
    {
        events.push_back("applicant: " + name + " | " + id + " | " + form);
    }
    void SetTotalBytes(std::int64_t bytes) override
    {
        movedBytes = 0;
        events.push_back("total: " + std::to_string(bytes));
    }
    void UpdateProgress(std::int64_t bytes) override
    {
        movedBytes = bytes;
        act();
    }
    void ProgressEnded() override { events.push_back("progress ended"); }
    void EnableSpeedTimer(bool enabled) override { events.push_back(enabled ? "speed timer on" : "speed timer off"); }
    void ShowError(const std::string& text, const std::string& details) override { shown("error: ", text, details); }
    void ShowWarning(const std::string& text, const std::string& details) override { shown("warning: ", text, details); }
    bool Confirm(const std::string& text) override
    {
        events.push_back("confirm: " + text);
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes;
    }
    void EnableCancel(bool enabled) override
    {
        cancelEnabled = enabled;
        events.push_back(enabled ? "cancel on" : "cancel off");
    }
    void EnableReceipt(bool enabled) override { events.push_back(enabled ? "receipt on" : "receipt off"); }
    void EnableClose() override { events.push_back("close on"); }
    void RunReceipt() override { events.push_back("receipt run"); }
    void CloseWindow() override { events.push_back("close"); }

private:
    void act()
    {
        if (user)
            user();
    }
    void shown(const std::string& kind, const std::string& text, const std::string& details)
    {
        events.push_back(kind + text);
        if (!details.empty())
            events.push_back("details: " + details);
    }
};

} // namespace client::testing
