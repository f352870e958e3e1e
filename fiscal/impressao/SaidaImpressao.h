#pragma once
// Where the fiscal prints of this folder go: the preview or the printer, one PDF file,
// or one PDF into a stream. Every PDF error is raised to the caller.
#include <QString>
#include <string>

#include "platform/report/document.h"

class QIODevice;

namespace fiscal {

class TRUDaDFeReport;

// The preview (MostraPreview) or the printer chosen by AjustarReport; a printer that
// cannot be started raises "Erro ao imprimir: <legenda>".
void MostrarOuImprimir(report::Document doc, const TRUDaDFeReport& dfe, const QString& legenda);
// Checks the name and its folder (AjustarFiltroPDF) and writes the PDF; returns the
// full file name written.
std::string GravarPDF(const report::Document& doc, const TRUDaDFeReport& dfe, const std::string& arquivo);
void GravarPDF(const report::Document& doc, QIODevice& stream);

// `doc` chained after the pages of `todos` (the first document becomes `todos`); each
// keeps its own page numbers.
void Encadear(report::Document& todos, report::Document&& doc);

// The name a document of a collection takes when one name was given for all: the
// given name alone for one document, otherwise the name with "-" + `sufixo` before its
// extension, so no document overwrites another.
std::string NomeNaColecao(const std::string& nome, std::size_t total, const std::string& sufixo);

}  // namespace fiscal
