#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

// The outlet windows and their slot records, indexed by slot number from 1; slot 0 is
// never used.
struct OutletSlot {
    QPointer<QWidget> form;
    bool free = true;      // no outlet window holds the slot
    bool changed = false;  // the window holding it has unsaved edits
};

class OutletSlots {
public:
    OutletSlots() { reset(); }
    void reset() { slots_.assign(1, OutletSlot{}); }
    // True while some slot from 1 on is held by an outlet window.
    bool anyPadsLeft() const;
    std::vector<OutletSlot>& all() { return slots_; }
    const std::vector<OutletSlot>& all() const { return slots_; }

private:
    std::vector<OutletSlot> slots_;
};
