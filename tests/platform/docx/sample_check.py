"""What the two outside checks of the test document share: building it and reporting."""
import contextlib
import os
import subprocess
import sys
import tempfile


@contextlib.contextmanager
def sample_document(argv, usage, prefix):
    """Runs DOCX_SAMPLE (argv[1]) with the pictures of FIXTURES (argv[2]) into a temporary
    folder; yields (folder, document path, fixtures)."""
    if len(argv) != 3:
        sys.stderr.write(usage)
        sys.exit(2)
    program, fixtures = argv[1], argv[2]
    with tempfile.TemporaryDirectory(prefix=prefix) as tmp:
        path = os.path.join(tmp, 'sample.docx')
        subprocess.run([program, os.path.join(fixtures, 'graph.jpg'),
                        os.path.join(fixtures, 'small.jpg'), path], check=True)
        yield tmp, path, fixtures


def finish(failures, success):
    """Prints the failures (or the success line); the exit status."""
    for f in failures:
        print('FAILED:', f)
    if not failures:
        print(success)
    return 1 if failures else 0
