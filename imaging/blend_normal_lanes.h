// The integer tail of the normal brush, included inside the namespace of
// each vector form like imaging/blend_normal_loop.h, after `Lanes`.
// No header may be included here: the including file does that.

// Samples over target pixels in 16-bit lanes, two pixels per register.
// The sum d * 255 + (s - d) * w equals d * (255 - w) + s * w modulo 2^16
// and stays below 65536, so 16 bits hold it exactly; alpha becomes 255.
inline __m128i BlendLanes(__m128i s16, __m128i before, int32_t opacity) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i d16 = _mm_unpacklo_epi8(before, zero);
    const __m128i d255 = _mm_sub_epi16(_mm_slli_epi16(d16, 8), d16);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m128i w = _mm_srli_epi16(
        _mm_mullo_epi16(alpha, _mm_set1_epi16(static_cast<int16_t>(opacity))), 8);
    const __m128i mixed =
        _mm_srli_epi16(_mm_add_epi16(d255, _mm_mullo_epi16(_mm_sub_epi16(s16, d16), w)), 8);
    return _mm_or_si128(_mm_packus_epi16(mixed, zero),
                        _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)));
}

inline void BlendPair(const Lanes* s, int32_t opacity, uint8_t* d) {
    const __m128i before = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d),
                     BlendLanes(_mm_packs_epi32(s[0], s[1]), before, opacity));
}

inline void BlendOne(Lanes s, int32_t opacity, uint8_t* d) {
    const __m128i s16 = _mm_packs_epi32(s, _mm_setzero_si128());
    StoreWord(d, _mm_cvtsi128_si32(BlendLanes(s16, _mm_cvtsi32_si128(LoadWord(d)), opacity)));
}
