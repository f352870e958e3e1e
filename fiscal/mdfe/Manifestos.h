#pragma once
// The manifests an MDF-e component works on: each holds its model, its generated, signed
// or read XML and the results of its checks; the collection generates, signs, validates,
// loads and saves them.
#include <memory>
#include <string>
#include <vector>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/dfe/DocumentoDFe.h"
#include "fiscal/mdfe/MDFe.h"

namespace fiscal::mdfe {

class TRUDaMDFe;
class TConfiguracoesMDFe;

class ERUDaMDFeException : public ERUDaDFeException {
 public:
  using ERUDaDFeException::ERUDaDFeException;
};

class Manifesto : public TDocumentoDFe {
 public:
  explicit Manifesto(TRUDaMDFe& owner);

  TMDFe& MDFe() { return mdfe_; }
  const TMDFe& MDFe() const { return mdfe_; }
  bool Assinado() const { return TemXMLAssinado(); }

  bool Confirmado() const;
  bool Processado() const;
  bool Cancelado() const;
  int cStat() const { return mdfe_.procMDFe.cStat; }
  const std::string& Msg() const { return mdfe_.procMDFe.xMotivo; }
  std::string NumID() const override;

  std::string GerarXML() override;
  // Signs, puts the QR supplement in and writes again (the supplement lies outside the
  // signed group, so the signature stands).
  void Assinar() override;
  // The modal group against its schema, then the document; raises ERUDaMDFeException.
  void Validar() override;
  // The manifest element (without declaration) and the schema file its last successful
  // document validation used; empty before one.
  const std::string& DocumentoValidado() const { return documentoValidado_; }
  const std::string& SchemaValidado() const { return schemaValidado_; }
  bool VerificarAssinatura() override;
  bool ValidarRegrasdeNegocios() override;
  bool LerXML(const std::string& xml) override;
  // The INI form: reads the text (or file) into the model and writes the XML again; the
  // model's INI text.
  bool LerArqIni(const std::string& iniOuArquivo) override;
  std::string GerarMDFeIni();
  // The DAMDFE of this manifest on paper or as PDF through the component's linked print
  // component; ERUDaMDFeException "Componente DAMDFE não associado." without one.
  void Imprimir();
  void ImprimirPDF();
  // Mails the XML (as NumID + "-mdfe.xml") and, when asked and a print component is
  // linked, its DAMDFE PDF, through the component's mail component.
  void EnviarEmail(const std::string& para, const std::string& assunto,
                   const std::vector<std::string>* mensagem = nullptr, bool enviarPDF = true,
                   const std::vector<std::string>* cc = nullptr, const std::vector<std::string>* anexos = nullptr,
                   const std::vector<std::string>* replyTo = nullptr);

 private:
  const char* SufixoArquivo() const override { return "-mdfe.xml"; }
  std::string PastaDoDocumento() override;
  [[noreturn]] void Falhar(const std::string& mensagem) const override { throw ERUDaMDFeException(mensagem); }
  TConfiguracoesMDFe& Conf() const;
  TRUDaMDFe& owner_;
  TMDFe mdfe_;
  std::string documentoValidado_, schemaValidado_;
};

// Compares the key of infMDFe's Id with the fields it is made of (the check digit aside).
bool ConferirChaveComCampos(const TMDFe& m);

class TManifestos : public TListaDFe<Manifesto, TRUDaMDFe, ERUDaMDFeException> {
 public:
  using TListaDFe::TListaDFe;

  void GerarMDFe();
  // Each manifest of the text (bare MDFe or mdfeProc, several in a row) becomes a new
  // item; returns how many this call added.
  int LoadFromString(const std::string& xml, bool gerarMDFe = false) override;
  // The first item's INI text (empty without items).
  std::string GerarIni();
  // The DAMDFE of every manifest, in order.
  void Imprimir();
  void ImprimirPDF();

 private:
  std::string NenhumCarregado() const override { return "Nenhum MDF-e carregado"; }
};

}  // namespace fiscal::mdfe
