#!/usr/bin/perl
# Writes a player preferences file of integers: write-defaults.pl <file> <key>=<value>...
use strict;
use warnings;
my $file = shift @ARGV or die "usage: write-defaults.pl <file> <key>=<value>...\n";
my $out = "QUDEFS02" . pack("V", scalar @ARGV);
for my $pair (@ARGV) {
    my ($key, $value) = $pair =~ /^([^=]+)=(-?[0-9]+)$/ or die "not a key=integer: $pair\n";
    $out .= "iq" . pack("V", length $key) . $key . pack("q<", $value);
}
open(my $fh, ">:raw", $file) or die "cannot write $file: $!\n";
print $fh $out;
close($fh) or die "cannot write $file: $!\n";
