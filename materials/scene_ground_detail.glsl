// Scene material, fragment stage: the ground's fine detail near the eye (the builds with
// SCENE_GROUND_DETAIL 1, which the scene pass binds for the terrain blocks close to the main
// view's eye).
//
// The painted terrain texture has two texels a world unit: at the player's feet each one
// covers dozens of pixels. The detail image repeats the layers' own grain many times finer,
// each layer in a channel of its own, as a factor around 1 (stored as 0 … 1 for 0 … 2). The
// painting's colour is multiplied by the factor of the layers mixed as the painter mixed them
// there (layerShares: one texel per height sample, sampled nearest), so sand shows sand's grain
// and grass grass's, and since the factor averages to 1 over any few texels, the painting's
// look at large scale stays exactly its own. The factor fades to 1 with distance: far away the
// repeating pattern would show, and the painting is sharp enough there on its own.

#if SCENE_GROUND_DETAIL == 1
uniform sampler2D groundDetail; // on UNIT_GROUND_DETAIL, repeating, mipmapped
uniform sampler2D layerShares;  // on UNIT_LAYER_SHARES: sand, grass, stone shares, 0 … 1

float GroundDetailFactor() {
    float distance = length(viewPos - FragPos);
    float strength = 1.0 - smoothstep(GROUND_DETAIL_FADE_START, GROUND_DETAIL_FADE_END, distance);
    vec3 shares = texture(layerShares, TexCoords).rgb;
    vec3 factors = texture(groundDetail, TexCoords * GROUND_DETAIL_REPEATS).rgb * 2.0;
    // Shares that add up to less than 1 (ground no layer covers) leave the rest as it is.
    return 1.0 + strength * dot(shares, factors - 1.0);
}
#endif
