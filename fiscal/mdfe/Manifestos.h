#pragma once
// The manifests an MDF-e component works on: each holds its model, its generated, signed
// or read XML and the results of its checks; the collection generates, signs, validates,
// loads and saves them.
#include <memory>
#include <string>
#include <vector>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/mdfe/MDFe.h"

namespace fiscal::mdfe {

class TRUDaMDFe;
class TConfiguracoesMDFe;

class ERUDaMDFeException : public ERUDaDFeException {
 public:
  using ERUDaDFeException::ERUDaDFeException;
};

class Manifesto {
 public:
  explicit Manifesto(TRUDaMDFe& owner);

  TMDFe& MDFe() { return mdfe_; }
  const TMDFe& MDFe() const { return mdfe_; }

  const std::string& XMLOriginal() const { return xmlOriginal_; }
  // Stores the text with the UTF-8 declaration; a signed text is also the signed XML.
  void setXMLOriginal(const std::string& xml);
  // The signed XML; the manifest is signed first when it is not.
  const std::string& XMLAssinado();
  bool Assinado() const { return !xmlAssinado_.empty(); }

  bool Confirmado() const;
  bool Processado() const;
  bool Cancelado() const;
  int cStat() const { return mdfe_.procMDFe.cStat; }
  const std::string& Msg() const { return mdfe_.procMDFe.xMotivo; }
  std::string NumID() const;
  const std::string& Alertas() const { return alertas_; }
  const std::string& ErroValidacao() const { return erroValidacao_; }
  const std::string& ErroValidacaoCompleto() const { return erroValidacaoCompleto_; }
  const std::string& ErroRegrasdeNegocios() const { return erroRegras_; }
  std::string NomeArq;

  std::string GerarXML();
  // Signs, puts the QR supplement in and writes again (the supplement lies outside the
  // signed group, so the signature stands).
  void Assinar();
  // The modal group against its schema, then the document; raises ERUDaMDFeException.
  void Validar();
  // The manifest element (without declaration) and the schema file its last successful
  // document validation used; empty before one.
  const std::string& DocumentoValidado() const { return documentoValidado_; }
  const std::string& SchemaValidado() const { return schemaValidado_; }
  bool VerificarAssinatura();
  bool ValidarRegrasdeNegocios();
  bool LerXML(const std::string& xml);
  // The INI form: reads the text (or file) into the model and writes the XML again; the
  // model's INI text.
  bool LerArqIni(const std::string& iniOuArquivo);
  std::string GerarMDFeIni();
  bool GravarXML(const std::string& nomeArquivo = "", const std::string& pathArquivo = "");
  std::string NomeArquivoPadrao() const;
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
  std::string CalcularNomeArquivoCompleto(std::string nomeArquivo = "", std::string pathArquivo = "");

 private:
  TConfiguracoesMDFe& Conf() const;
  TRUDaMDFe& owner_;
  TMDFe mdfe_;
  std::string xmlOriginal_, xmlAssinado_, alertas_, erroValidacao_, erroValidacaoCompleto_, erroRegras_;
  std::string documentoValidado_, schemaValidado_;
};

// Compares the key of infMDFe's Id with the fields it is made of (the check digit aside).
bool ConferirChaveComCampos(const TMDFe& m);

class TManifestos {
 public:
  explicit TManifestos(TRUDaMDFe& owner) : owner_(owner) {}
  Manifesto& Add();
  Manifesto& Items(std::size_t i) { return *itens_.at(i); }
  Manifesto& operator[](std::size_t i) { return *itens_.at(i); }
  std::size_t Count() const { return itens_.size(); }
  bool empty() const { return itens_.empty(); }
  void Clear() { itens_.clear(); }
  auto begin() { return itens_.begin(); }
  auto end() { return itens_.end(); }

  void GerarMDFe();
  void Assinar(bool somenteNaoAssinados = false);
  void Validar();
  bool VerificarAssinatura(std::string& erros);
  bool ValidarRegrasdeNegocios(std::string& erros);
  // Each manifest of the text (bare MDFe or mdfeProc, several in a row) becomes a new
  // item; returns how many this call added.
  int LoadFromString(const std::string& xml, bool gerarMDFe = false);
  int LoadFromFile(const std::string& caminho, bool gerarMDFe = false);
  // A new item from the INI form; the first item's INI text (empty without items).
  bool LoadFromIni(const std::string& iniOuArquivo);
  std::string GerarIni();
  // The DAMDFE of every manifest, in order.
  void Imprimir();
  void ImprimirPDF();
  // With one manifest the name is used as it is; with several each is saved under its
  // own standard name in that folder, so none overwrites another.
  bool GravarXML(const std::string& pathNomeArquivo = "");

 private:
  TRUDaMDFe& owner_;
  std::vector<std::unique_ptr<Manifesto>> itens_;
};

}  // namespace fiscal::mdfe
