#pragma once

#include "answers/answer_sheet.h"
#include "io/printer.h"

namespace testamero {

// Taxes, numbered one after the residuary article.
void printTaxesArticle(Printer& printer, const AnswerSheet& answers, int articleNumber);

// The executor's powers, numbered two after the residuary article, with the stock-adjustment
// paragraph when the gifts include stocks.
void printExecutorPowersArticle(Printer& printer, const AnswerSheet& answers, int articleNumber);

// Lines for the testator's signature and the date.
void printSignatureBlock(Printer& printer, const AnswerSheet& answers);

// "WITNESSES:", the attestation paragraphs and three blocks for the witnesses.
void printWitnessSection(Printer& printer, const AnswerSheet& answers);

// Forty single spaces, leaving the line open so that the next text starts in column 41.
void indentForty(Printer& printer);

}  // namespace testamero
