/*
 * Tracks two caster lists: those of the last map drawn, and those whose depth sits in the copy.
 * StayedPut() compares a new map with the first list to pick what is worth keeping, Keep() copies
 * that depth and its list, and Covers() checks later maps against the copy's list before Restore()
 * brings the depth back. The comparisons rely on casters sorted by ascending index.
 */
#include "render/StillCasterCache.h"

#include <cstring>

namespace Engine {

namespace {
// Matrices are compared bit for bit, so the smallest movement counts as a change; the pointer
// catches another operation that took over the same index.
bool SameDraw(const StillCasterCache::Caster& a, const StillCasterCache::Caster& b) {
    return a.index == b.index && a.operation == b.operation && a.farCuts == b.farCuts &&
           std::memcmp(&a.world, &b.world, sizeof a.world) == 0;
}
} // namespace

bool StillCasterCache::Covers(uint64_t light, const std::vector<Caster>& casters, std::vector<bool>& kept) const {
    kept.clear();
    if (copyLight == 0 || light != copyLight)
        return false;
    // Filled aside and swapped in only on success, so a failure leaves `kept` empty. Copied
    // indices 2 and 5 against casters 2, 3, 5 give true, false, true; against casters 2, 6 the
    // walk fails at 6.
    std::vector<bool> inCopy(casters.size(), false);
    // Both lists are in pass order: one walk pairs them.
    size_t next = 0;
    for (size_t k = 0; k < casters.size() && next < copied.size(); ++k) {
        if (copied[next].index < casters[k].index)
            return false; // a copied caster is no longer drawn: its depth would stay behind
        if (copied[next].index == casters[k].index) {
            if (!SameDraw(copied[next], casters[k]))
                return false; // it moved
            inCopy[k] = true;
            ++next;
        }
    }
    // Copied casters beyond the last index drawn now are gone too, which the loop cannot notice.
    if (next != copied.size())
        return false;
    kept.swap(inCopy);
    return true;
}

// Unlike in Covers(), a moved or vanished caster does not spoil the others' flags. Has to be asked
// before RememberDrawn() replaces the list.
std::vector<bool> StillCasterCache::StayedPut(uint64_t light, const std::vector<Caster>& casters) const {
    std::vector<bool> stayed(casters.size(), false);
    if (drawnLight == 0 || light != drawnLight)
        return stayed;
    size_t next = 0;
    for (size_t k = 0; k < casters.size(); ++k) {
        while (next < drawn.size() && drawn[next].index < casters[k].index)
            ++next;
        if (next < drawn.size() && SameDraw(drawn[next], casters[k]))
            stayed[k] = true;
    }
    return stayed;
}

void StillCasterCache::RememberDrawn(uint64_t light, const std::vector<Caster>& casters) {
    drawnLight = light;
    drawn = casters;
}

void StillCasterCache::Keep(uint64_t light, const std::vector<Caster>& casters, const std::vector<bool>& kept,
                            GLuint mapFramebuffer, int size, const glm::ivec4& rect) {
    if (copySize != size) {
        // This also clears the list of the last drawn map, so RememberDrawn() has to come after
        // Keep() for the next StayedPut() to find it.
        Release();
        glGenTextures(1, &depthTexture);
        glBindTexture(GL_TEXTURE_2D, depthTexture);
        // The same format as the map's (RenderTarget): a depth copy needs formats that match.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        copySize = size;
        glBindFramebuffer(GL_FRAMEBUFFER, mapFramebuffer);
    }
    Copy(mapFramebuffer, framebuffer, rect);
    glBindFramebuffer(GL_FRAMEBUFFER, mapFramebuffer);
    copyLight = light;
    copied.clear();
    for (size_t k = 0; k < casters.size(); ++k)
        if (kept[k])
            copied.push_back(casters[k]);
}

// The copy does not remember its rectangle: `rect` must lie within the one Keep() copied, as the
// texture outside it holds undefined or older depth.
void StillCasterCache::Restore(GLuint mapFramebuffer, const glm::ivec4& rect) const {
    Copy(framebuffer, mapFramebuffer, rect);
    glBindFramebuffer(GL_FRAMEBUFFER, mapFramebuffer);
}

// Leaves the GL objects alone, so the next Keep() at the same size reuses them.
void StillCasterCache::Forget() {
    copyLight = 0;
    copied.clear();
}

void StillCasterCache::Release() {
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (depthTexture != 0)
        glDeleteTextures(1, &depthTexture);
    framebuffer = depthTexture = 0;
    copySize = 0;
    Forget();
    drawnLight = 0;
    drawn.clear();
}

void StillCasterCache::Copy(GLuint from, GLuint to, const glm::ivec4& rect) {
    // A blit without the scissor, between equal rectangles of one format: the software
    // renderer copies the memory instead of drawing a quad.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    // Read and draw bindings now differ, which is why Keep() and Restore() bind the map again
    // afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    const int x1 = rect.x + rect.z, y1 = rect.y + rect.w;
    glBlitFramebuffer(rect.x, rect.y, x1, y1, rect.x, rect.y, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    if (scissored)
        glEnable(GL_SCISSOR_TEST);
}

} // namespace Engine
