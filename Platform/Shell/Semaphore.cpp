#include "Platform/Shell/Semaphore.h"

#include <cerrno>

Semaphore::Semaphore()
{
    sem_init(&m_Semaphore, 0, 0);
}

Semaphore::~Semaphore()
{
    sem_destroy(&m_Semaphore);
}

void Semaphore::Signal()
{
    sem_post(&m_Semaphore);
}

void Semaphore::WaitForSignal()
{
    // A signal handler may interrupt the wait; that is not a signal of ours, so wait again.
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

bool Semaphore::TryWait()
{
    return sem_trywait(&m_Semaphore) == 0;
}

void Semaphore::Reset()
{
    sem_destroy(&m_Semaphore);
    sem_init(&m_Semaphore, 0, 0);
}
