#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Services/Cloud/CloudJobScheduler.h"

namespace
{
using QuarnEngine::CloudWebService::CloudJobScheduler;

struct Journal
{
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    CloudJobScheduler* scheduler = nullptr;
};

struct Job
{
    Journal* journal;
    int number;
    /// Schedules this job again with the number + 100 (once) from the worker.
    bool again;
};

void RunJob(void* data)
{
    Job* job = static_cast<Job*>(data);
    {
        std::lock_guard<std::mutex> lock(job->journal->mutex);
        job->journal->order.push_back(job->number);
        job->journal->threads.push_back(std::this_thread::get_id());
    }
    if (job->again)
    {
        job->again = false;
        job->number += 100;
        job->journal->scheduler->ScheduleJob(RunJob, job);
    }
}

TEST(CloudJobScheduler, RunsJobsInOrderOnOneWorkerAndStopRunsWhatIsQueued)
{
    CloudJobScheduler scheduler;
    Journal journal;
    journal.scheduler = &scheduler;
    std::vector<Job> jobs;
    for (int i = 0; i < 50; ++i)
        jobs.push_back({&journal, i, i == 3});

    EXPECT_FALSE(scheduler.Stop());
    EXPECT_TRUE(scheduler.Start());
    EXPECT_FALSE(scheduler.Start());
    for (Job& job : jobs)
        EXPECT_TRUE(scheduler.ScheduleJob(RunJob, &job));
    // Queued just before the stop: every job has run once it returns.
    EXPECT_TRUE(scheduler.Stop());
    EXPECT_FALSE(scheduler.Stop());

    // In scheduling order; the job that scheduled itself again from the worker ran again later, among those
    // the main thread queued after it ran.
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(i);
    ASSERT_EQ(journal.order.size(), 51u);
    std::vector<int> mainJobs;
    size_t again = 0;
    for (size_t i = 0; i < journal.order.size(); ++i)
    {
        if (journal.order[i] == 103)
            again = i;
        else
            mainJobs.push_back(journal.order[i]);
    }
    EXPECT_EQ(mainJobs, expected);
    EXPECT_GT(again, 3u);
    for (const std::thread::id& id : journal.threads)
    {
        EXPECT_EQ(id, journal.threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }

    // Stopped: a job is refused, not run; a new start runs jobs again.
    Job late{&journal, 900, false};
    EXPECT_FALSE(scheduler.ScheduleJob(RunJob, &late));
    EXPECT_EQ(journal.order.size(), 51u);
    EXPECT_TRUE(scheduler.Start());
    EXPECT_TRUE(scheduler.ScheduleJob(RunJob, &late));
    EXPECT_TRUE(scheduler.Stop());
    EXPECT_EQ(journal.order.back(), 900);
    EXPECT_EQ(journal.order.size(), 52u);
}
} // namespace
