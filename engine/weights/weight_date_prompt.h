#pragma once

// How a weights run asks for its weight date when the setting DefaultWeightDate is
// empty: the program opens the default weight date window; headless use has nobody to
// ask; tests script the answer.
class WeightDatePrompt {
public:
    virtual ~WeightDatePrompt() = default;
    // Waits for the user's choice: true when a date was confirmed, and stored as the
    // setting DefaultWeightDate.
    virtual bool chooseDefaultWeightDate() = 0;
};

// Nobody to ask: no date is chosen.
class NoWeightDatePrompt final : public WeightDatePrompt {
public:
    bool chooseDefaultWeightDate() override { return false; }
};
