/*
 * Creates effects for the timeline's rows and finds a row by name. The instantiations below supply
 * the functions that kTimeline points to, so a new row needs its own line and include here.
 */
#include "effects/EffectTimeline.h"

#include <cstring>

#include "effects/BoxworldEffect.h"
#include "effects/DeathEffect.h"
#include "effects/IdeaEffect.h"
#include "effects/LifeEffect.h"
#include "effects/PalikkaEffect.h"
#include "effects/PathsEffect.h"
#include "effects/SystemEffect.h"
#include "effects/WormholeEffect.h"

template <class EffectType> Effect* makeEffect() { return new EffectType(); }

template Effect* makeEffect<IdeaEffect>();
template Effect* makeEffect<PalikkaEffect>();
template Effect* makeEffect<BoxworldEffect>();
template Effect* makeEffect<SystemEffect>();
template Effect* makeEffect<WormholeEffect>();
template Effect* makeEffect<PathsEffect>();
template Effect* makeEffect<DeathEffect>();
template Effect* makeEffect<LifeEffect>();

const TimelineEffect* findTimelineEffect(const char* name) {
    for (const TimelineEffect& effect : kTimeline) {
        // A null name matches no row and never reaches strcmp, which can't take it.
        if (name != nullptr && std::strcmp(effect.name, name) == 0) {
            return &effect;
        }
    }
    return nullptr;
}
