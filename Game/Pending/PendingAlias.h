// TEMPORARY
#pragma once
namespace Game { struct Animator; }
namespace QuarnEngine { using Animator = ::Game::Animator; }
