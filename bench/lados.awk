# Reads `perf sched timehist` of processor 0 over a run of the program and the one-handle loop
# at once, and prints each side's processor time in ms: the program's phases' thread, its
# other threads until its dialog is up, its server session; the loop, its server session;
# then the program's side over the loop's.
#
#   awk -v programa=PID -v laco=PID -v sessoes="bench PID bench2 PID" -f lados.awk
BEGIN {
    n = split(sessoes, s, " ")
    for (i = 1; i < n; i += 2)
        base[s[i + 1]] = s[i]
}
# time [cpu] task[tid/pid] wait delay run
match($0, /\[[0-9]+(\/[0-9]+)?\] +[0-9.]+ +[0-9.]+ +[0-9.]+ *$/) {
    ids = substr($0, RSTART + 1)
    sub(/\].*/, "", ids)
    tid = ids
    pid = ids
    if (index(ids, "/")) {
        tid = substr(ids, 1, index(ids, "/") - 1)
        pid = substr(ids, index(ids, "/") + 1)
    }
    if (pid == programa) {
        k++
        quando[k] = $1
        fio[k] = tid
        gasto[k] = $NF
        porFio[tid] += $NF
    } else if (pid == laco)
        lacoMs += $NF
    else if (base[pid] == "bench")
        sessaoPrograma += $NF
    else if (base[pid] == "bench2")
        sessaoLaco += $NF
}
END {
    # The phases' thread is the program's busiest; the dialog is up some 20 ms after its end,
    # and the form then waits for its key.
    maior = -1
    for (f in porFio)
        if (porFio[f] > maior) {
            maior = porFio[f]
            fases = f
        }
    for (i = 1; i <= k; i++)
        if (fio[i] == fases && quando[i] > fim)
            fim = quando[i]
    for (i = 1; i <= k; i++)
        if (fio[i] != fases && quando[i] <= fim + 0.1)
            outros += gasto[i]
    ladoPrograma = maior + outros + sessaoPrograma
    ladoLaco = lacoMs + sessaoLaco
    printf "%.1f %.1f %.1f %.1f %.1f %.4f\n", maior, outros, sessaoPrograma, lacoMs, sessaoLaco, \
        (ladoLaco > 0 ? ladoPrograma / ladoLaco : 0)
}
