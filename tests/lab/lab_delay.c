/* Holds every packet of a netfilter queue for a fixed time, then accepts
 * it: a constant added latency where the kernel has no netem.
 *
 *   lab_delay --queue N --delay-file FILE [--ready FILE]
 *
 * FILE holds the delay in milliseconds; SIGHUP re-reads it. The ready file
 * gets our PID once the queue is bound, so the caller adds its queue rule
 * only when packets have somewhere to go. SIGTERM releases every held
 * packet before exiting, so that stopping the delay loses nothing.
 *
 * The delay is the same for every packet, so packets leave in arrival
 * order: a FIFO suffices, and one batch verdict accepts all that are due. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <libnetfilter_queue/libnetfilter_queue.h>
#include <linux/netfilter.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

struct held {
    uint32_t id;
    uint64_t due_ns;
};

static struct held *fifo;
static size_t cap, head, count;
static uint64_t delay_ns;
static volatile sig_atomic_t reload, stop;

static uint64_t now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

static int read_delay(const char *path)
{
    FILE *f = fopen(path, "r");
    unsigned long ms;
    int ok;
    if (!f)
        return -1;
    ok = fscanf(f, "%lu", &ms) == 1;
    fclose(f);
    if (!ok)
        return -1;
    delay_ns = (uint64_t)ms * 1000000u;
    return 0;
}

static int push(uint32_t id, uint64_t due)
{
    if (count == cap) {
        size_t ncap = cap ? cap * 2 : 4096, i;
        struct held *n = malloc(ncap * sizeof *n);
        if (!n)
            return -1;
        for (i = 0; i < count; i++)
            n[i] = fifo[(head + i) % cap];
        free(fifo);
        fifo = n;
        cap = ncap;
        head = 0;
    }
    fifo[(head + count) % cap] = (struct held){id, due};
    count++;
    return 0;
}

static int on_packet(struct nfq_q_handle *qh, struct nfgenmsg *msg,
                     struct nfq_data *nfa, void *data)
{
    struct nfqnl_msg_packet_hdr *ph = nfq_get_msg_packet_hdr(nfa);
    (void)msg;
    (void)data;
    if (!ph)
        return 0;
    if (push(ntohl(ph->packet_id), now_ns() + delay_ns) < 0)
        /* Out of memory: let it through rather than stall the queue. */
        nfq_set_verdict(qh, ntohl(ph->packet_id), NF_ACCEPT, 0, NULL);
    return 0;
}

/* Accepts every held packet due by `limit` with one batch verdict (a batch
 * covers all ids up to the given one, and ids grow in arrival order). */
static void release(struct nfq_q_handle *qh, uint64_t limit)
{
    uint32_t last = 0;
    int any = 0;
    while (count && fifo[head].due_ns <= limit) {
        last = fifo[head].id;
        any = 1;
        head = (head + 1) % cap;
        count--;
    }
    if (any)
        nfq_set_verdict_batch(qh, last, NF_ACCEPT);
}

static void on_hup(int sig) { (void)sig; reload = 1; }
static void on_term(int sig) { (void)sig; stop = 1; }

static void usage(void)
{
    fprintf(stderr, "usage: lab_delay --queue N --delay-file FILE [--ready FILE]\n");
    exit(2);
}

int main(int argc, char **argv)
{
    const char *delay_file = NULL, *ready = NULL;
    int queue = -1, i, fd;
    struct nfq_handle *h;
    struct nfq_q_handle *qh;
    struct sigaction sa;
    static char buf[65536] __attribute__((aligned));

    for (i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--queue"))
            queue = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--delay-file"))
            delay_file = argv[i + 1];
        else if (!strcmp(argv[i], "--ready"))
            ready = argv[i + 1];
        else
            usage();
    }
    if (i != argc || queue < 0 || !delay_file)
        usage();
    if (read_delay(delay_file) < 0) {
        fprintf(stderr, "lab_delay: cannot read a delay from %s\n", delay_file);
        return 1;
    }

    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_hup;
    sigaction(SIGHUP, &sa, NULL);
    sa.sa_handler = on_term;
    sigaction(SIGTERM, &sa, NULL);
    sigaction(SIGINT, &sa, NULL);

    h = nfq_open();
    if (!h) {
        perror("lab_delay: nfq_open");
        return 1;
    }
    qh = nfq_create_queue(h, (uint16_t)queue, on_packet, NULL);
    if (!qh) {
        perror("lab_delay: nfq_create_queue (module nfnetlink_queue?)");
        return 1;
    }
    /* Only the packet id is needed: no payload is copied to us. */
    if (nfq_set_mode(qh, NFQNL_COPY_META, 0) < 0) {
        perror("lab_delay: nfq_set_mode");
        return 1;
    }
    /* Segmentation offload packets stay whole; the queue may be long when a
     * fast link meets a long delay. */
    nfq_set_queue_flags(qh, NFQA_CFG_F_GSO, NFQA_CFG_F_GSO);
    nfq_set_queue_maxlen(qh, 1 << 16);
    nfnl_rcvbufsiz(nfq_nfnlh(h), 16 << 20);
    fd = nfq_fd(h);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    if (ready) {
        FILE *f = fopen(ready, "w");
        if (!f || fprintf(f, "%d\n", (int)getpid()) < 0 || fclose(f) != 0) {
            perror("lab_delay: ready file");
            return 1;
        }
    }

    while (!stop) {
        struct pollfd p = {.fd = fd, .events = POLLIN};
        /* At most 100 ms, so that a signal landing just before ppoll is
         * seen soon even on an idle queue. */
        struct timespec ts = {0, 100000000};
        uint64_t t = now_ns();
        ssize_t n;

        if (reload) {
            reload = 0;
            if (read_delay(delay_file) < 0)
                fprintf(stderr, "lab_delay: cannot read %s, delay unchanged\n", delay_file);
        }
        release(qh, t);
        if (count && fifo[head].due_ns - t < 100000000u) {
            uint64_t wait = fifo[head].due_ns - t;
            ts.tv_sec = 0;
            ts.tv_nsec = (long)wait;
        }
        if (ppoll(&p, 1, &ts, NULL) < 0) {
            if (errno == EINTR)
                continue;
            perror("lab_delay: ppoll");
            break;
        }
        for (;;) {
            n = recv(fd, buf, sizeof buf, 0);
            if (n > 0) {
                nfq_handle_packet(h, buf, (int)n);
                continue;
            }
            /* ENOBUFS: the kernel dropped some packets for us; go on. */
            if (n < 0 && errno == ENOBUFS)
                continue;
            break;
        }
    }
    release(qh, UINT64_MAX);
    nfq_destroy_queue(qh);
    nfq_close(h);
    return 0;
}
