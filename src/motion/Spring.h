#pragma once

// A damped spring that carries a value from 0 to 1, described the way designers tune it: `response` is the
// period in seconds of the undamped oscillation, `damping` the fraction of critical damping (below 1 it
// overshoots and rings, 1 and above it creeps in without overshoot). Unit mass, starting at rest.
//
// The one spring solver of the application: every spring animation samples this.
class Spring
{
public:
    // Within this fraction of the target counts as settled.
    static constexpr double kSettleTolerance = 0.001;

    // A response or damping of zero or less is taken as the smallest positive value, so the maths stays
    // finite; callers pass the tuned constants.
    Spring(double response, double damping);

    double response() const { return m_response; }
    double damping() const { return m_damping; }

    // Position at `seconds` after release: 0 at the start, tending to 1.
    double value(double seconds) const;
    // The earliest time from which the position stays within kSettleTolerance of the target for good.
    double settleSeconds() const { return m_settle; }
    // Position at a fraction of settleSeconds(); exactly 1 from progress 1 on, so an animation that runs for
    // settleSeconds() ends on its target.
    double valueForProgress(double progress) const;

private:
    double offset(double seconds) const;
    double findSettle() const;

    double m_response;
    double m_damping;
    double m_omega;   // natural angular frequency
    double m_decay;   // damping * omega
    double m_ringing; // damped angular frequency, below critical damping
    double m_slow;    // the two decay rates, above critical damping
    double m_fast;
    double m_settle;
};
