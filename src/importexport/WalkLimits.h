#pragma once

// Bookmark trees come from files other programs wrote. Every recursive walk over them stops at this depth,
// and walks over nodes with an identity keep a visited set, so a cycle or a crafted file cannot exhaust the
// stack or loop for ever. Real bookmark trees are a handful of levels deep.
inline constexpr int kMaxWalkDepth = 256;
