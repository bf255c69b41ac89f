import unittest

from tests.support.wine import WineSession


class UnitTests(unittest.TestCase):
    def test_under_wine(self):
        with WineSession() as session:
            session.call("unit-tests.exe")
