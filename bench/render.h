// CGame::Render, reached through one seam so that the benchmarks can run before the
// renderer lands. TRANSITIONAL.
#pragma once

#include "afx/cdc.h"
#include "game/game.h"

#ifdef BENCH_PROTO_RENDER
void ProtoRender(CGame& game, CDC* pDC);
inline void RenderFrame(CGame& game, CDC* pDC) { ProtoRender(game, pDC); }
#else
inline void RenderFrame(CGame& game, CDC* pDC) { game.Render(pDC); }
#endif
