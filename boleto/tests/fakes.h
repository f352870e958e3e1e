/*
 * Records what printing and mailing code asks for without producing any output. Calls leave
 * counts, indices, recipients or attachments in public fields for a test to read afterwards.
 * Generated PDF and HTML names are fixed paths, and no file is written to them.
 */
#pragma once
// Test stand-ins for the print front end and the mail component.
#include <string>
#include <vector>

#include "boleto/RUDaBoletoFCClass.h"
#include "boleto/RUDaMail.h"

namespace boleto::testing {

struct FrontEndFalso : TRUDaBoletoFCClass {
  int impressos = 0;
  int pdfs = 0;
  int htmls = 0;
  std::vector<int> indices;  // IndiceImprimirIndividual seen at each output
  bool falhar = false;

  // The index is stored before the throw, and callers raise their counters first, so a failed
  // output is still recorded; GerarPDF and GerarHTML then never set the file name.
  void registrar() {
    indices.push_back(IndiceImprimirIndividual);
    if (falhar) throw std::runtime_error("falha do front end");
  }
  void Imprimir() override { ++impressos; registrar(); }
  void Imprimir(std::ostream&) override { ++impressos; registrar(); }
  std::string GerarPDF() override {
    ++pdfs;
    registrar();
    SetNomeArquivo("/tmp/boletos/boleto.pdf");
    return NomeArquivo();
  }
  void GerarPDF(std::ostream&) override { ++pdfs; registrar(); }
  void GerarHTML() override {
    ++htmls;
    registrar();
    SetNomeArquivo("/tmp/boletos/boleto.html");
  }
  void GerarJPG() override { registrar(); }
  std::string NomeArquivoTitulo(int indice) const override {
    return "/tmp/boletos/boleto_" + std::to_string(indice) + ".pdf";
  }
};

struct MailFalso : TRUDaMail {
  std::vector<std::string> para, cc;
  struct Anexo {
    std::string arquivo, descricao;
    bool emLinha;
  };
  std::vector<Anexo> anexos;
  int enviados = 0;
  // Leaves enviados alone, so sends add up across messages while recipients, attachments and
  // bodies start afresh.
  void Clear() override {
    para.clear();
    cc.clear();
    anexos.clear();
    Body.clear();
    AltBody.clear();
  }
  void ClearAttachments() override { anexos.clear(); }
  void AddAddress(const std::string& e, const std::string&) override { para.push_back(e); }
  void AddCC(const std::string& e) override { cc.push_back(e); }
  void AddAttachment(const std::string& f, const std::string& d, bool i) override { anexos.push_back({f, d, i}); }
  void Send() override { ++enviados; }
};

}  // namespace boleto::testing
