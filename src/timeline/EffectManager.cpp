/*
 * Holds the single effect manager behind gEffectManager and takes its effects from registration to
 * destruction. add only stores the window on the effect; initAll later hands the same window to
 * the virtual setTimes, where an effect can refuse and stop start-up. release lets every effect go
 * before the list destroys them.
 */
#include "timeline/EffectManager.h"

#include "timeline/Effect.h"

EffectManager* gEffectManager = nullptr;

namespace {

bool gEffectManagerExists = false;

// The list stores plain void pointers, so the cast back is what lets delete reach the virtual
// destructor.
void destroyEffect(void* item) { delete static_cast<Effect*>(item); }

}  // namespace

EffectManager* EffectManager::create() {
    if (gEffectManagerExists) {
        return gEffectManager;
    }
    gEffectManagerExists = true;
    gEffectManager = new EffectManager;
    return gEffectManager;
}

bool EffectManager::add(uint32_t startTime, uint32_t endTime, Effect* effect, const char* name) {
    effect->setWindow(startTime, endTime);
    list_.add(effect, name);
    ++count_;
    return true;
}

bool EffectManager::initAll() {
    for (uint32_t i = 0; i < list_.getCount(); ++i) {
        Effect* const effect = static_cast<Effect*>(list_.at(i)->data);
        if (effect != nullptr && !effect->setTimes(effect->start(), effect->end())) {
            return false;
        }
    }
    return true;
}

Effect* EffectManager::get(uint32_t index) const {
    // Tested first because count_ - 1 would wrap around at zero. With three effects, index 7
    // becomes 2.
    if (count_ == 0) {
        return nullptr;
    }
    if (index > count_ - 1) {
        index = count_ - 1;
    }
    if (index > list_.getCount()) {
        return nullptr;
    }
    return static_cast<Effect*>(list_.at(index)->data);
}

void EffectManager::release() {
    if (!gEffectManagerExists) {
        return;
    }
    EffectManager* const manager = gEffectManager;
    for (uint32_t i = 0; i < manager->count_; ++i) {
        Effect* const effect = manager->get(i);
        if (effect != nullptr) {
            effect->release();
        }
    }
    // Deletes the effects and their nodes; the list's own fields are wiped by reset below.
    manager->list_.clear(destroyEffect);
    gEffectManagerExists = false;
    manager->count_ = 0;
    manager->list_.reset();
    delete manager;
    gEffectManager = nullptr;
}
