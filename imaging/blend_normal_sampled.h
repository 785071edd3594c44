// A located group sampled a pixel at a time and blended together, for the
// normal brush's row loop: included inside the namespace of a vector form
// like imaging/blend_normal_loop.h, after `Lanes`, `Located`,
// SampleLocated(p, group, i) and BlendGroup<N>(s, opacity, d).
// No header may be included here: the including file does that.

template <int32_t N>
inline void BlendLocated(const NormalPicture& p, const Located& group, uint8_t* d) {
    Lanes s[N];
    for (int32_t i = 0; i < N; ++i) s[i] = SampleLocated(p, group, i);
    BlendGroup<N>(s, p.opacity, d);
}
