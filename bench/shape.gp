# Our summed speed at every display tick beside iperf3's rate over the same
# link. Called by bench.py with: ours, iperf, out, ceiling, ttl.
set terminal pngcairo size 1100,650 noenhanced font "DejaVu Sans,10"
set output out
set datafile separator ","
set datafile missing ""
set title ttl
set xlabel "seconds since the start (ours: the click; iperf3: its connection)"
set ylabel "Mbit/s"
set key outside bottom center horizontal maxcols 2
set grid
set yrange [0:ceiling*1.25]
plot ceiling with lines dt 3 lw 1 lc rgb "#777777" title sprintf("goodput ceiling %.1f", ceiling), \
     iperf using 1:2 with steps lw 1.2 lc rgb "#d95f02" title "iperf3 -R -P 5, per 0.125 s", \
     ours using 1:2 with linespoints pt 7 ps 0.5 lw 1.5 lc rgb "#1b9e77" title "ours: summed speed at each tick (what the gauge shows)", \
     ours using 1:3 with lines dt 2 lw 1.5 lc rgb "#7570b3" title "ours: highest sum so far (what the report gives)", \
     ours using 1:6 with lines lw 1 lc rgb "#66a61e" title "ours: received by the downloads still under way, per 0.5 s"
