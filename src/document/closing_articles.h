#pragma once

#include "answers/answer_sheet.h"
#include "document/paragraph_wrapper.h"
#include "io/printer.h"

namespace testamero {

// Taxes, under the number given; gives back the next article's number.
int printTaxesArticle(const CopyPrinter& copy, int articleNumber);

// The executor's powers, under the number given, with the stock-adjustment paragraph when the
// gifts include stocks; gives back the next article's number.
int printExecutorPowersArticle(const CopyPrinter& copy, const AnswerSheet& answers,
                               int articleNumber);

// Lines for the testator's signature and the date.
void printSignatureBlock(const CopyPrinter& copy, const AnswerSheet& answers);

// "WITNESSES:", the attestation paragraphs and three blocks for the witnesses.
void printWitnessSection(const CopyPrinter& copy, const AnswerSheet& answers);

// Forty spaces at the start of a printer line, leaving the line open so that the next text
// starts in column 41.
void indentForty(Printer& printer);

}  // namespace testamero
