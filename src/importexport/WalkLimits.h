#pragma once

// Bookmark trees come from files other programs wrote. Every recursive walk over them stops at this depth,
// and walks over nodes with an identity keep a visited set, so a cycle or a crafted file cannot exhaust the
// stack or loop for ever. Real bookmark trees are a handful of levels deep.
inline constexpr int kMaxWalkDepth = 256;

// A node of a JSON bookmark tree takes two levels of nesting (the node and its list of children) below the
// few levels that lead to the roots, so nothing nested deeper than this is ever reached by a walk. It stays
// below the general JSON parser's own limit of 1024, past which that parser refuses the whole file.
inline constexpr int kMaxJsonDepth = 2 * kMaxWalkDepth + 8;
