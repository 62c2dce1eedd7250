#pragma once

#include "product/dsp/Biquad.h"

namespace qor::QOR_SIMD {

// N second-order sections in series over a block of frames, with the sections side by
// side in the lanes of F4 registers: lane group k (G lanes: a stereo pair, or the
// crossover's four lanes) is section k, which at step t works on frame t - k, so one
// step runs every section at once. A step's outputs move up one group to be the next
// sections' inputs of the next step, from one register into the next where N sections
// do not fit in one. Each section still sees its own inputs in time order and keeps its
// own state, so every value is the one the sections give one after the other; the
// first and last steps of a block, where some sections have no frame, leave those
// sections' states alone. A step's recursions all overlap, so the chain takes about
// one section's time per frame.
//
// The first parameter, the build's widest register of floats, is not used: in one
// 256-bit register, the move from one group to the next crosses its halves, and that
// shuffle lies on the recursion's path; two 128-bit registers side by side are faster.
template <class, std::size_t G, std::size_t N>
class SkewedChain {
public:
  using P = F4;
  static constexpr std::size_t lanes = 4;
  static constexpr std::size_t perPipe = lanes / G < N ? lanes / G : N;  // sections in one P
  static constexpr std::size_t pipes = N / perPipe;
  static_assert(pipes * perPipe == N && perPipe * G == lanes);

  // Section k of the chain takes d on every lane of its group, or on one lane of it.
  void set(std::size_t k, const BiquadDesign& d) {
    for (std::size_t j = 0; j < G; ++j) setLane(k, j, d);
  }
  void setLane(std::size_t k, std::size_t j, const BiquadDesign& d) {
    pipe[k / perPipe].setLane((k % perPipe) * G + j, d);
  }
  void clear() {
    for (Biquad<P>& p : pipe) p.clear();
  }

  // n frames from in through the chain into out (which may be in); lanes 0 .. G - 1 of
  // each carry the signal. After frame settleFrame (none when n or more), every
  // section's lanes whose states are both below floor are zeroed.
  void run(const F4* in, F4* out, std::uint32_t n, std::uint32_t settleFrame, float floor) {
    run(in, out, n, settleFrame, floor, [out](std::uint32_t i, F4 y) { out[i] = y; });
  }

  // The same, with the chain's output of frame i handed to emit(i, y) as soon as it is
  // formed instead of stored in out: what emit does then overlaps the chain's own steps.
  template <class Emit>
  void run(const F4* in, F4*, std::uint32_t n, std::uint32_t settleFrame, float floor, Emit&& emit) {
    constexpr std::uint32_t lag = N - 1;  // steps from a frame's input to its output
    Biquad<P> q[pipes];                   // in registers: out might alias the states
    P y[pipes]{};
    for (std::size_t j = 0; j < pipes; ++j) q[j] = pipe[j];
    std::uint32_t t = 0;
    const std::uint32_t end = n + lag;
    // Any step: filling or draining, where only the sections that have a frame move, and
    // the steps that settle a section.
    auto anySteps = [&](std::uint32_t until) {
      for (; t < until; ++t) {
        const Inputs x = feedAll(y, t < n ? in[t] : F4{});
        for (std::size_t j = 0; j < pipes; ++j) {
          if (t >= lag && t < n) {
            y[j] = q[j].step(x.x[j]);
          } else {
            const P z1 = q[j].z1, z2 = q[j].z2;
            y[j] = q[j].step(x.x[j]);
            const auto moving = working(t, n, j * perPipe);
            q[j].z1 = moving ? q[j].z1 : z1;
            q[j].z2 = moving ? q[j].z2 : z2;
          }
        }
        if (settleFrame < n && t >= settleFrame && t - settleFrame <= lag) {
          const std::size_t k = t - settleFrame;
          settleSection(q[k / perPipe], k % perPipe, floor);
        }
        if (t >= lag) emit(t - lag, last(y[pipes - 1]));
      }
    };
    // The steps between, every section on a frame and none to settle (lag <= t < n):
    // the same arithmetic without the tests.
    auto fullSteps = [&](std::uint32_t until) {
      for (; t < until; ++t) {
        const Inputs x = feedAll(y, in[t]);
        for (std::size_t j = 0; j < pipes; ++j) y[j] = q[j].step(x.x[j]);
        emit(t - lag, last(y[pipes - 1]));
      }
    };
    anySteps(lag < end ? lag : end);
    if (settleFrame < n) {
      fullSteps(settleFrame > t ? settleFrame : t);
      anySteps(settleFrame + lag + 1 < end ? settleFrame + lag + 1 : end);
    }
    fullSteps(n > t ? n : t);
    anySteps(end);
    for (std::size_t j = 0; j < pipes; ++j) pipe[j] = q[j];
  }

private:
  struct Inputs {
    P x[pipes];
  };

  // Every pipe's inputs of the next step: x for the first, the last section's output of
  // the pipe before for the others.
  static Inputs feedAll(const P (&y)[pipes], F4 x) {
    Inputs next;
    next.x[0] = feed(y[0], x);
    for (std::size_t j = 1; j < pipes; ++j) next.x[j] = feed(y[j], last(y[j - 1]));
    return next;
  }

  // The lanes of the pipe's sections k (the first is first) with a frame at step t:
  // 0 <= t - k < n.
  static auto working(std::uint32_t t, std::uint32_t n, std::size_t first) {
    P index{};
    for (std::size_t i = 0; i < lanes; ++i) index[i] = static_cast<float>(first + i / G);
    const float t0 = static_cast<float>(t);
    return (index <= t0) & (index > t0 - static_cast<float>(n));
  }

  static void settleSection(Biquad<P>& q, std::size_t k, float floor) {
    P index{};
    for (std::size_t i = 0; i < lanes; ++i) index[i] = static_cast<float>(i / G);
    const auto tiny = (index == static_cast<float>(k)) & (absolute(q.z1) < floor) & (absolute(q.z2) < floor);
    q.z1 = tiny ? P{} : q.z1;
    q.z2 = tiny ? P{} : q.z2;
  }

  // The next step's inputs: x for the first section, each section's output for the next.
  static P feed(P y, F4 x) {
    if constexpr (G == 2)
      return __builtin_shufflevector(y, x, 4, 5, 0, 1);
    else
      return x;
  }

  // The last section's outputs, in lanes 0 .. G - 1.
  static F4 last(P y) {
    if constexpr (G == 2)
      return __builtin_shufflevector(y, P{}, 2, 3, 4, 4);
    else
      return y;
  }

  Biquad<P> pipe[pipes];
};

}  // namespace qor::QOR_SIMD
