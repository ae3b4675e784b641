// Scene material: what a build of it is. Included by both stages.
//
// The scene pass builds this material once per render type and clipping state, defining
// SCENE_RENDER_TYPE and SCENE_CLIPPING: the compiler then keeps only that draw's path. Mesa's
// software renderer runs both sides of a branch on a uniform (under a mask, not as a jump),
// so one program for every render type would make each pixel pay for all of them. Without
// the definitions the material still serves every render type from its uniforms.
#ifdef SCENE_RENDER_TYPE
#define RENDER_TYPE SCENE_RENDER_TYPE
#define CLIPPING SCENE_CLIPPING
#else
#define RENDER_TYPE renderType
#define CLIPPING enableClipping
#endif
// How many lamps of each kind a build serves: 0 none, 1 exactly the first of the draw's list, 2
// any number, in a loop. The software renderer runs a loop's body once more than it turns, under
// a mask that lets nothing through, before it sees that every lane has left: a loop over one lamp
// costs as much as two, an empty one as much as one. So the scene pass builds the lit and water
// paths for each count (SCENE_LAMPS for the lamps without a shadow, SCENE_SEARCH_LIGHTS for the
// search lights) and binds the one a draw's lists need. Without the definitions both loops are
// there.
#ifndef SCENE_LAMPS
#define SCENE_LAMPS 2
#endif
#ifndef SCENE_SEARCH_LIGHTS
#define SCENE_SEARCH_LIGHTS 2
#endif
// Whether the build adds the ground's fine detail near the eye (scene_ground_detail.glsl): only
// the terrain's blocks close to the main view's eye need it.
#ifndef SCENE_GROUND_DETAIL
#define SCENE_GROUND_DETAIL 0
#endif
