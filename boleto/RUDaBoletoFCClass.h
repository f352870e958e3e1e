#pragma once
// What the slip component asks of a print front end. The front ends themselves
// (report forms, layouts) implement this interface in the report layer.
#include <ostream>
#include <string>

#include "boleto/RUDaBoletoTipos.h"

namespace boleto {

class TRUDaBoleto;

class TRUDaBoletoFCClass {
 public:
  virtual ~TRUDaBoletoFCClass() = default;

  TRUDaBolLayOut LayOut = TRUDaBolLayOut::lPadrao;
  // Position of the one title to print, -1 for all.
  int IndiceImprimirIndividual = -1;
  // Output file name of the last PDF / HTML / JPG written.
  std::string NomeArquivo;
  TRUDaBoleto* RUDaBoleto = nullptr;

  virtual void Imprimir() = 0;
  virtual void Imprimir(std::ostream& stream) = 0;
  virtual std::string GerarPDF() = 0;
  virtual void GerarPDF(std::ostream& stream) = 0;
  virtual void GerarHTML() = 0;
  virtual void GerarJPG() = 0;
  // File name of the PDF of the title at `indice`.
  virtual std::string NomeArquivoTitulo(int indice) const = 0;
};

}  // namespace boleto
