#include <vorsk/coach/player_type_rules.h>

#include <vorsk/common/logger.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorsk {

using type_analysis::posRounding;
using type_analysis::sixDigitRounding;
using type_analysis::velRounding;

// ---- the default rules ---------------------------------------------------------------

const PlayerTypeAnalyzer::DefaultRules & PlayerTypeAnalyzer::DefaultRules::instance()
{
    static const DefaultRules rules;
    return rules;
}

bool PlayerTypeAnalyzer::DefaultRules::usedUp(
    const PlayerTypeAnalyzer & analyzer, const std::size_t id) const
{
    return analyzer.M_opponent_type_used_count[id] >= analyzer.playerParam().ptMax();
}

// ---- the precise rules ---------------------------------------------------------------

const PlayerTypeAnalyzer::PreciseRules & PlayerTypeAnalyzer::PreciseRules::instance()
{
    static const PreciseRules rules;
    return rules;
}

void PlayerTypeAnalyzer::PreciseRules::checkMoves(PlayerTypeAnalyzer & analyzer) const
{
    checkDecayIdentity(analyzer);
}

void PlayerTypeAnalyzer::PreciseRules::settle(PlayerTypeAnalyzer & analyzer) const
{
    applyCycleEvidence(analyzer);
    excludeTypesAtTheirLimit(analyzer);
    ruleOutLostTypes(analyzer);
}

bool PlayerTypeAnalyzer::PreciseRules::usedUp(
    const PlayerTypeAnalyzer & analyzer, const std::size_t id) const
{
    return analyzer.typeHeldUp(id);
}

bool PlayerTypeAnalyzer::PreciseRules::namesLostTypes(const PlayerTypeAnalyzer & analyzer) const
{
    // Only where the range of its decay is known can the precise evidence have ruled out
    // every received type but not the lost one.
    double lo = 0.0;
    double hi = 0.0;
    return analyzer.decayRange(&lo, &hi);
}

void PlayerTypeAnalyzer::PreciseRules::checkDecayIdentity(PlayerTypeAnalyzer & analyzer)
{
    double range_lo = 0.0;
    double range_hi = 0.0;
    const bool lost_bounded
        = analyzer.M_lost_type_count > 0 && analyzer.decayRange(&range_lo, &range_hi);
    for (const GlobalPlayerObject * p : analyzer.now().opponents_) {
        Data * d = analyzer.opponentDataOf(*p);
        if (!d || d->maybe_collide_ || d->maybe_referee_ || !d->pos_.isValid()) {
            continue;
        }
        analyzer.ruleOut(
            *d, [&](const PlayerType & type) { return !movesWithDecayOf(type, *p, *d); });
        double move_lo = 0.0;
        double move_hi = 0.0;
        if (!decayInterval(*p, *d, &move_lo, &move_hi)) {
            continue;
        }
        // A lost type has one decay, somewhere in the server's range and, if the player
        // holds it, the one his earlier moves agree on: only once they agree is a move held
        // against it.
        if (lost_bounded && d->decayPinned()) {
            d->lost_judged_ = true;
            const double lo = std::max({ range_lo, d->decay_lo_, move_lo });
            const double hi = std::min({ range_hi, d->decay_hi_, move_hi });
            for (std::size_t id = 0; id < analyzer.M_lost_types.size(); ++id) {
                if (analyzer.isLost(id) && id < d->cycle_flags_.size() && lo > hi) {
                    d->cycle_flags_[id] = 1;
                }
            }
        }
        d->narrowDecayWindow(move_lo, move_hi);
    }
}

bool PlayerTypeAnalyzer::PreciseRules::decayInterval(
    const GlobalPlayerObject & p, const Data & d, double * lo, double * hi)
{
    // Per axis the reported velocity v is the decay times the move m, each as rounded:
    // |v - decay * m| <= v_rounding + decay * m_rounding.
    const Vector2D move = p.pos() - d.pos_;
    const Vector2D move_rounding = posRounding(p) + d.pos_rounding_;
    const Vector2D vel_rounding = velRounding(p);
    double l = -std::numeric_limits<double>::infinity();
    double h = std::numeric_limits<double>::infinity();
    bool told = false;
    const auto axis = [&](const double v, const double v_r, const double m, const double m_r) {
        const double size = std::fabs(m);
        if (!(size > m_r)) {
            return; // the move may have been nothing along this axis
        }
        const double along = (m < 0.0 ? -v : v);
        l = std::max(l, (along - v_r) / (size + m_r));
        h = std::min(h, (along + v_r) / (size - m_r));
        told = true;
    };
    axis(p.vel().x, vel_rounding.x, move.x, move_rounding.x);
    axis(p.vel().y, vel_rounding.y, move.y, move_rounding.y);
    if (!told || !std::isfinite(l) || !std::isfinite(h)) {
        return false;
    }
    *lo = l;
    *hi = h;
    return true;
}

void PlayerTypeAnalyzer::PreciseRules::applyCycleEvidence(PlayerTypeAnalyzer & analyzer)
{
    const std::size_t n_types = analyzer.typeCount();
    for (std::size_t i = 0; i < analyzer.M_opponent_data.size(); ++i) {
        Data & d = analyzer.M_opponent_data[i];
        bool any = false;
        bool all = true;
        // A lost type counts only where the move was held against it.
        for (std::size_t id = 0; id < n_types; ++id) {
            if (analyzer.isLost(id) && !d.lost_judged_) {
                continue;
            }
            const bool flagged = d.cycle_flags_[id] != 0;
            any = any || flagged;
            all = all && flagged;
        }
        if (any && all) {
            // No type moves like that by itself: something pushed the player.
            dlog.addText(Logger::ANALYZER,
                "player_type_analyzer: opponent %d fits no type this cycle; nothing ruled out",
                static_cast<int>(i + 1));
        } else {
            for (std::size_t id = 0; id < n_types; ++id) {
                if (d.cycle_flags_[id] != 0) {
                    d.exclude(id);
                }
            }
        }
        d.lost_judged_ = false;
        std::fill(d.cycle_flags_.begin(), d.cycle_flags_.end(), 0);
    }
}

void PlayerTypeAnalyzer::PreciseRules::excludeTypesAtTheirLimit(PlayerTypeAnalyzer & analyzer)
{
    const std::size_t n_types
        = std::min(analyzer.typeCount(), analyzer.M_opponent_type_used_count.size());
    for (std::size_t id = 0; id < n_types; ++id) {
        if (!analyzer.typeUsedUp(id)) {
            continue;
        }
        for (Data & d : analyzer.M_opponent_data) {
            if (d.type_ == Hetero_Unknown) {
                d.exclude(id);
            }
        }
    }
}

namespace {
/*!
  A lost type is ruled out for a player once his moves pin his decay within this share of
  the range the server draws decays from, around the decay of a received type: the lost
  type's decay, drawn anywhere in that range, falls so close by chance once in 10000.
*/
constexpr double LOST_TYPE_CHANCE = 1.0e-4;
} // namespace

void PlayerTypeAnalyzer::PreciseRules::ruleOutLostTypes(PlayerTypeAnalyzer & analyzer)
{
    double lo = 0.0;
    double hi = 0.0;
    if (analyzer.M_lost_type_count == 0 || !analyzer.decayRange(&lo, &hi)) {
        return;
    }
    const double narrow = LOST_TYPE_CHANCE * (hi - lo);
    for (Data & d : analyzer.M_opponent_data) {
        if (d.type_ != Hetero_Unknown || !d.decayPinned()
            || !(d.decay_hi_ - d.decay_lo_ <= narrow)) {
            continue;
        }
        bool received_fits = false;
        for (const auto & entry : analyzer.playerTypes().playerTypeMap()) {
            const int id = entry.first;
            const double decay = entry.second.playerDecay();
            const double r = sixDigitRounding(decay);
            received_fits = received_fits
                || (id >= 0 && !d.isExcluded(static_cast<std::size_t>(id))
                    && d.decay_lo_ - r <= decay && decay <= d.decay_hi_ + r);
        }
        if (!received_fits) {
            continue;
        }
        for (std::size_t id = 0; id < analyzer.M_lost_types.size(); ++id) {
            if (analyzer.isLost(id)) {
                d.exclude(id);
            }
        }
    }
}

} // namespace vorsk
