#!/usr/bin/env python3
"""A stand-in chat group window for the end-to-end tests, in Tk so that it is a foreign window to Qt.

It behaves like the chat client the program drives: the input box has the focus, TAB moves it to
the message history and back, Ctrl+A selects all of the focused box, Ctrl+C copies the selection,
Ctrl+V pastes the clipboard into the input box, and Alt+S sends the input: the message goes into
the history and, as one JSON line, into the file given by --sent.

    chatwindow.py --title 跟打练习群 --history start.txt --sent sent.jsonl
"""
import argparse
import json
import time
import tkinter as tk


class ChatWindow:
    def __init__(self, root, title, history, sent_path):
        self.root = root
        self.sent_path = sent_path
        root.title(title)
        root.geometry("520x560+720+380")
        self.history = tk.Text(root, height=20, width=60, wrap="char", takefocus=1)
        self.history.insert("1.0", history)
        self.input = tk.Text(root, height=5, width=60, wrap="char", takefocus=1)
        send = tk.Button(root, text="发送(S)", command=self.send)
        self.history.pack(fill="both", expand=True, padx=4, pady=4)
        self.input.pack(fill="x", padx=4)
        send.pack(anchor="e", padx=4, pady=4)

        for box in (self.history, self.input):
            box.bind("<Control-a>", self.select_all)
            box.bind("<Control-c>", self.copy)
            box.bind("<Control-v>", self.paste)
            box.bind("<Alt-s>", self.send)
            box.bind("<Tab>", self.next_box)
        # The history is read-only: every other key is swallowed there.
        self.history.bind("<Key>", lambda event: "break")
        root.after(50, self.input.focus_set)

    def select_all(self, event):
        event.widget.tag_add("sel", "1.0", "end-1c")
        return "break"

    def copy(self, event):
        ranges = event.widget.tag_ranges("sel")
        if ranges:
            self.root.clipboard_clear()
            self.root.clipboard_append(event.widget.get(ranges[0], ranges[1]))
        return "break"

    def paste(self, event):
        try:
            text = self.root.clipboard_get(type="UTF8_STRING")
        except tk.TclError:
            return "break"
        ranges = self.input.tag_ranges("sel")
        if ranges:
            self.input.delete(ranges[0], ranges[1])
        self.input.insert("insert", text)
        self.input.focus_set()
        return "break"

    def send(self, event=None):
        message = self.input.get("1.0", "end-1c")
        if message:
            stamp = time.strftime("%H:%M:%S")
            self.history.insert("end", "\n我 " + stamp + "\n" + message)
            self.history.see("end")
            self.input.delete("1.0", "end")
            with open(self.sent_path, "a", encoding="utf-8") as out:
                out.write(json.dumps(message, ensure_ascii=False) + "\n")
        return "break"

    def next_box(self, event):
        (self.history if event.widget is self.input else self.input).focus_set()
        return "break"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--title", required=True)
    parser.add_argument("--history", required=True, help="a UTF-8 file with the messages so far")
    parser.add_argument("--sent", required=True, help="every sent message is appended here")
    args = parser.parse_args()
    with open(args.history, encoding="utf-8") as f:
        history = f.read()
    # The class names the window for the tests (its WM_NAME is garbled by Tk).
    root = tk.Tk(className="mzchat")
    ChatWindow(root, args.title, history, args.sent)
    root.mainloop()


if __name__ == "__main__":
    main()
