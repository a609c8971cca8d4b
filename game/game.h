// CGame: the whole world of the game window and its tick-by-tick simulation. It has no
// window and no lock of its own; its caller serialises every call.
#pragma once

#include "afx/afxtempl.h"
#include "afx/cdc.h"
#include "afx/cstring.h"
#include "afx/gdiobj.h"
#include "game/bullet.h"
#include "game/star.h"
#include "gfx/dib_surface.h"
#include "win32api.h"

// States of play (m_nState).
constexpr int STATE_READY = 0;
constexpr int STATE_PLAYING = 1;
constexpr int STATE_GAMEOVER = 2;

// Arrow keys held (m_nKeys).
constexpr int KEY_LEFT = 1;
constexpr int KEY_RIGHT = 2;
constexpr int KEY_UP = 4;
constexpr int KEY_DOWN = 8;

class CGame {
 public:
  CGame();
  virtual ~CGame();
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  // Stores the field size, prepares the drawing members and deals the first world.
  void Setup(int nWidth, int nHeight);
  // Deals a new world: the ship at the centre at rest, 50 fresh bullets, the stars kept.
  void Reset();
  void OnKeyDown(UINT nChar);
  void OnKeyUp(UINT nChar);
  // One tick. In play: the texts, the ship, the bullets (a hit ends the tick there), the
  // top-up to the target count, the target's growth, the stars. On the ready and
  // game-over screens only the message is set.
  void Update();
  // Composes the frame on the back buffer and copies it onto pDC at (0, 0).
  void Render(CDC* pDC);
  // The paint message's share: the last composed frame again, once there is one.
  void Paint(CDC* pDC);

  // Appends bullets, all homing or all ordinary, until the list holds m_nTargetCount.
  void SpawnBullets(BOOL bHoming);
  // Sets the stars' wrap bounds and tops the star list up to 100.
  void SpawnStars();

  // The parts of a play tick, in the order Update runs them; between MoveBullets and
  // GrowTarget it tops the list up with SpawnBullets(FALSE). Public so that a test can
  // drive one part on a state it has set up.
  void UpdateTexts();  // clears the message, writes the time and the count
  void MoveShip();     // keys, move, margins, sprite frame, friction
  BOOL MoveBullets();  // steer, move, drift, hit, removal; TRUE on a hit (STATE_GAMEOVER)
  void GrowTarget();   // one more bullet every 2 s of play, each one homing
  void MoveStars();    // every star falls and wraps

  BOOL m_bPaintEnabled;
  CDibSurface m_dibBackground;  // black, the field's size; Render fills its extent black rather than copy it
  CDibSurface m_dibBackBuffer;  // every frame is composed here, then presented
  CDibSurface m_dibShip;        // the ship's strip of 25 frames
  CDibSurface m_dibBullet;
  CDibSurface m_dibHoming;
  int m_nWidth;
  int m_nHeight;
  CList<Bullet> m_listBullet;
  CList<Star> m_listStar;
  int m_nShipFrame;
  int m_nPlayWidth;
  int m_nPlayHeight;
  double m_dShipX;
  double m_dShipY;
  double m_dShipVX;
  double m_dShipVY;
  int m_nKeys;
  CString m_strMessage;
  CString m_strTime;
  CString m_strCount;
  int m_nState;
  DWORD m_dwStartTick;
  int m_nTargetCount;
  CFont m_fontSmall;  // the time and count texts
  CFont m_fontLarge;  // the message

 private:
  // The drawing preparation of Setup: canvases, bitmaps and fonts for the renderer.
  void PrepareDrawing();
  // Elapsed play time: unsigned, so a wrap of the tick counter does no harm.
  DWORD ElapsedTicks() const;
};
