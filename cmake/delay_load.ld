/* The tables of the delay-loaded libraries (cmake/DelayLoad.cmake), in a section of their own:
   sorted by name, so that each library's name and address tables keep their members' order, and
   kept whole, since no code refers to a name table's entries one by one. */
SECTIONS
{
  .didat BLOCK(__section_alignment__) :
  {
    KEEP (*(SORT(.didat$*)))
  }
}
INSERT AFTER .data;
