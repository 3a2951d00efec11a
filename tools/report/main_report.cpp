// vorsk_report: a coach's offline client log as a match report in one HTML page.
#include "report_command.h"

#include <iostream>

int main(int argc, char ** argv)
{
    return vorsk_report::reportCommand(argc, argv, std::cout, std::cerr);
}
