#pragma once
// What every fiscal document a component works on holds and does alike (an NF-e, an
// MDF-e): its XML as generated, signed or read, the alerts and check results, its file
// name and saving; and the list of them, which signs, validates, checks, loads and saves
// them all. Each document family adds its model, writer, reader, checks and print.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fiscal {

class TRUDaDFe;
class TGerador;
class TSignature;

class TDocumentoDFe {
 public:
  explicit TDocumentoDFe(TRUDaDFe& componente) : componente_(componente) {}
  virtual ~TDocumentoDFe() = default;
  TDocumentoDFe(const TDocumentoDFe&) = delete;
  TDocumentoDFe& operator=(const TDocumentoDFe&) = delete;

  const std::string& XMLOriginal() const { return xmlOriginal_; }
  // Stores the text with the UTF-8 declaration; a signed text is also the signed XML.
  void setXMLOriginal(const std::string& xml);
  // The signed XML; the document is signed first when it is not.
  const std::string& XMLAssinado();
  bool TemXMLAssinado() const { return !xmlAssinado_.empty(); }
  const std::string& Alertas() const { return alertas_; }
  const std::string& ErroValidacao() const { return erroValidacao_; }
  const std::string& ErroValidacaoCompleto() const { return erroValidacaoCompleto_; }
  // The authorities' rejection rules the last check found broken; empty when none.
  const std::string& ErroRegrasdeNegocios() const { return erroRegras_; }
  std::string NomeArq;

  virtual std::string GerarXML() = 0;
  virtual void Assinar() = 0;
  // Raises the family's exception with the validation error.
  virtual void Validar() = 0;
  virtual bool VerificarAssinatura() = 0;
  virtual bool ValidarRegrasdeNegocios() = 0;
  virtual bool LerXML(const std::string& xml) = 0;
  // The INI exchange form: reads the text (or file) into the model and writes the XML.
  virtual bool LerArqIni(const std::string& ini) = 0;
  // The digits of the document's Id: its access key.
  virtual std::string NumID() const = 0;

  // The key and the family's suffix ("-nfe.xml"); refused without a key.
  std::string NomeArquivoPadrao() const;
  // A name with a folder is kept; otherwise it goes into `pathArquivo`, or the family's
  // configured folder for the document.
  std::string CalcularNomeArquivoCompleto(std::string nomeArquivo = "", std::string pathArquivo = "");
  // The XML (generated when there is none yet) under the computed name, kept in NomeArq.
  bool GravarXML(const std::string& nomeArquivo = "", const std::string& pathArquivo = "");

 protected:
  virtual const char* SufixoArquivo() const = 0;
  // The configured folder of this document's files.
  virtual std::string PastaDoDocumento() = 0;
  // Raises the family's exception.
  [[noreturn]] virtual void Falhar(const std::string& mensagem) const = 0;

  // The writer's options every family takes from the component's general settings.
  void AplicarOpcoesGerador(TGerador& g) const;
  // The values of the signature block the signer wrote at the end of `assinado`, into
  // `s`; the block's position. A text without one is refused.
  std::size_t LerAssinatura(const std::string& assinado, TSignature& s) const;
  void GuardarAlertas(const std::vector<std::string>& alertas);

  TRUDaDFe& componente_;
  std::string xmlOriginal_, xmlAssinado_, alertas_, erroValidacao_, erroValidacaoCompleto_, erroRegras_;
};

// The documents of one component. `Erro` is the family's exception.
template <class Documento, class Componente, class Erro>
class TListaDFe {
 public:
  explicit TListaDFe(Componente& owner) : owner_(owner) {}
  virtual ~TListaDFe() = default;

  Documento& Add() { return *itens_.emplace_back(std::make_unique<Documento>(owner_)); }
  Documento& Items(std::size_t i) { return *itens_.at(i); }
  Documento& operator[](std::size_t i) { return *itens_.at(i); }
  std::size_t Count() const { return itens_.size(); }
  bool empty() const { return itens_.empty(); }
  void Clear() { itens_.clear(); }
  auto begin() { return itens_.begin(); }
  auto end() { return itens_.end(); }

  // Signs every document; `somenteNaoAssinados` keeps the signed text of one already
  // signed (a resend sends the same document).
  void Assinar(bool somenteNaoAssinados = false) {
    for (auto& d : itens_)
      if (!somenteNaoAssinados || !d->TemXMLAssinado()) d->Assinar();
  }
  void Validar() {
    for (auto& d : itens_) d->Validar();
  }
  // Every document's signature; the failures' reports, one a line.
  bool VerificarAssinatura(std::string& erros) {
    erros.clear();
    if (itens_.empty()) {
      erros = NenhumCarregado();
      return false;
    }
    bool ok = true;
    for (auto& d : itens_)
      if (!d->VerificarAssinatura()) {
        ok = false;
        erros += d->ErroValidacao() + "\r\n";
      }
    return ok;
  }
  // Every document's business rules; each distinct report once, a blank line after it.
  bool ValidarRegrasdeNegocios(std::string& erros) {
    erros.clear();
    bool ok = true;
    for (auto& d : itens_)
      if (!d->ValidarRegrasdeNegocios()) {
        ok = false;
        if (erros.find(d->ErroRegrasdeNegocios()) == std::string::npos) erros += d->ErroRegrasdeNegocios() + "\r\n";
      }
    return ok;
  }

  // The documents of a file, each a new item named after the file; how many were added.
  int LoadFromFile(const std::string& caminho, bool gerarXML = false) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) throw Erro("Arquivo não encontrado: " + caminho);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::size_t antes = itens_.size();
    const int n = LoadFromString(ss.str(), gerarXML);
    for (std::size_t i = antes; i < itens_.size(); ++i) itens_[i]->NomeArq = caminho;
    return n;
  }
  virtual int LoadFromString(const std::string& xml, bool gerarXML = false) = 0;
  // A new item read from the INI exchange form; a text that cannot be read leaves no
  // half-read item behind.
  bool LoadFromIni(const std::string& ini) {
    Documento& d = Add();
    try {
      d.LerArqIni(ini);
    } catch (...) {
      itens_.pop_back();
      throw;
    }
    return !itens_.empty();
  }
  // Saves every document. With one the name is used as it is; with several each is
  // saved under its own standard name in the folder of `pathNomeArquivo`, so none
  // overwrites another. False at the first one not saved.
  bool GravarXML(const std::string& pathNomeArquivo = "") {
    const std::filesystem::path p(pathNomeArquivo);
    const std::string pasta = p.parent_path().string();
    const bool varios = itens_.size() > 1;
    for (auto& d : itens_)
      if (!d->GravarXML(varios ? "" : p.filename().string(), pasta)) return false;
    return true;
  }

 protected:
  // What the signature check reports for an empty list.
  virtual std::string NenhumCarregado() const = 0;
  // Each document text becomes a new item (its XML written again when asked); an item
  // whose text cannot be read is taken out again. How many were added.
  int Carregar(const std::vector<std::string>& documentos, bool gerarXML) {
    int carregados = 0;
    for (const std::string& doc : documentos) {
      Documento& d = Add();
      try {
        d.LerXML(doc);
        if (gerarXML) d.GerarXML();
      } catch (...) {
        itens_.pop_back();
        throw;
      }
      ++carregados;
    }
    return carregados;
  }

  Componente& owner_;
  std::vector<std::unique_ptr<Documento>> itens_;
};

}  // namespace fiscal
