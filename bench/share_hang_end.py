# How soon a program ends when a share's server never answers (the share model with
# --ignore-interrupts, as sshfs and rclone leave a call once the network is gone). A program still
# there 10 s after the moment timed is freed by taking the share away, and said to be so. Prints
# one line per run.
#
#   share_hang_end.py beside MOUNT_POINT COMMAND...
#       the share is dead from the start and the command searches elsewhere: the time to its end
#   share_hang_end.py midwalk MOUNT_POINT SHARE_PID CTRL_C_COUNT COMMAND...
#       the command searches the share; half a second in, its server goes away (SIGUSR1 to the
#       model), and 0.3 s later Ctrl+C comes, CTRL_C_COUNT times 0.3 s apart: the time from the
#       last Ctrl+C to the end
import os
import signal
import subprocess
import sys
import time

GIVE_UP_SECONDS = 10


def wait_for_end(program, mount_point, since):
    try:
        program.wait(timeout=GIVE_UP_SECONDS)
        return f"ended after {1000 * (time.monotonic() - since):8.1f} ms"
    except subprocess.TimeoutExpired:
        subprocess.run(["fusermount3", "-u", "-z", mount_point], check=False)
        program.wait()
        return f"still running after {GIVE_UP_SECONDS} s: freed by taking the share away"


def main():
    mode, mount_point = sys.argv[1:3]
    if mode == "beside":
        command = sys.argv[3:]
        started = time.monotonic()
        program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        print(f"{wait_for_end(program, mount_point, started)}  {' '.join(command)}")
        return
    share_pid, presses = int(sys.argv[3]), int(sys.argv[4])
    command = sys.argv[5:]
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    os.kill(share_pid, signal.SIGUSR1)
    time.sleep(0.3)
    for press in range(presses):
        if press > 0:
            time.sleep(0.3)
        program.send_signal(signal.SIGINT)
    pressed = time.monotonic()
    print(f"{wait_for_end(program, mount_point, pressed)}  {' '.join(command)}")


main()
