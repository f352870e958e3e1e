#pragma once
// The print component as the fiscal-printing side links it, for the tests: it records
// each call ("DANFEPDF 1801"; "*" when asked for every note of the component), writes a
// small PDF file in `pasta` for each PDF file asked, and a small PDF into a stream. Given
// a component, it links itself to it and, like the real print, unlinks itself when
// destroyed, so a component that outlives it is not left pointing at it.
#include <QIODevice>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fiscal/nfe/ImpressaoNFe.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/nfe/fscNFe.h"

namespace fiscal_teste {

struct ImpressaoGravada : fiscal::TRUDaNFeImpressao {
  std::filesystem::path pasta;
  std::vector<std::string> chamadas;
  std::vector<int> danfes;  // the notes printed on paper, by number (-1: every note)

  ImpressaoGravada() = default;
  explicit ImpressaoGravada(fiscal::TRUDaNFe& nfe) : nfe_(&nfe) { nfe.setDANFE(this); }
  ~ImpressaoGravada() override {
    if (nfe_ && nfe_->DANFE() == this) nfe_->setDANFE(nullptr);
  }
  ImpressaoGravada(const ImpressaoGravada&) = delete;
  ImpressaoGravada& operator=(const ImpressaoGravada&) = delete;

  void ComponenteRemovido(const fiscal::TRUDaDFe* c) override {
    if (c == nfe_) nfe_ = nullptr;
  }

  static std::string Qual(const fiscal::TNFe* n) { return n ? std::to_string(n->Ide.nNF) : "*"; }

  void ImprimirDANFE(const fiscal::TNFe* n) override {
    chamadas.push_back("DANFE " + Qual(n));
    danfes.push_back(n ? n->Ide.nNF : -1);
  }
  void ImprimirDANFECancelado(const fiscal::TNFe* n) override { chamadas.push_back("DANFECancelado " + Qual(n)); }
  void ImprimirDANFEResumido(const fiscal::TNFe* n) override { chamadas.push_back("DANFEResumido " + Qual(n)); }
  void ImprimirDANFEPDF(const fiscal::TNFe* n) override { Arquivo("DANFEPDF", n, "danfe-" + Qual(n) + ".pdf"); }
  void ImprimirDANFEPDF(QIODevice* s, const fiscal::TNFe* n) override { NoStream("DANFEPDF", s, n); }
  void ImprimirDANFEResumidoPDF(const fiscal::TNFe* n) override {
    Arquivo("DANFEResumidoPDF", n, "resumido-" + Qual(n) + ".pdf");
  }
  void ImprimirDANFEResumidoPDF(QIODevice* s, const fiscal::TNFe* n) override { NoStream("DANFEResumidoPDF", s, n); }
  void ImprimirEVENTO() override { chamadas.push_back("EVENTO"); }
  void ImprimirEVENTOPDF(const fiscal::TNFe* n) override { Arquivo("EVENTOPDF", n, "evento.pdf"); }
  void ImprimirINUTILIZACAO() override { chamadas.push_back("INUTILIZACAO"); }
  void ImprimirINUTILIZACAOPDF(const fiscal::TNFe* n) override { Arquivo("INUTILIZACAOPDF", n, "inutilizacao.pdf"); }
  std::string GerarPDFDANFE(const fiscal::TNFe* n) override {
    ImprimirDANFEPDF(n);
    return arquivoPDF_;
  }
  std::string ArquivoPDFGerado() const override { return arquivoPDF_; }

 private:
  void Arquivo(const std::string& o, const fiscal::TNFe* n, const std::string& nome) {
    chamadas.push_back(o + " " + Qual(n));
    const auto arquivo = pasta / nome;
    std::ofstream(arquivo, std::ios::binary) << "%PDF-1.4 " << o << " " << Qual(n);
    arquivoPDF_ = arquivo.string();
  }
  void NoStream(const std::string& o, QIODevice* s, const fiscal::TNFe* n) {
    chamadas.push_back(o + " stream " + Qual(n));
    s->write(("%PDF-1.4 " + o + " " + Qual(n)).c_str());
  }
  fiscal::TRUDaNFe* nfe_ = nullptr;
  std::string arquivoPDF_;
};

}  // namespace fiscal_teste
