#pragma once
// The notes an NF-e component works on: each note holds its model, its generated, signed
// or read XML and the results of its checks; the collection generates, signs, validates,
// loads and saves them.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/nfe/fscNFe.h"

class QIODevice;

namespace fiscal {

class TRUDaNFe;
class TRUDaNFeImpressao;
class TConfiguracoesNFe;

class ERUDaNFeException : public ERUDaDFeException {
 public:
  using ERUDaDFeException::ERUDaDFeException;
};

class NotaFiscal {
 public:
  explicit NotaFiscal(TRUDaNFe& owner);

  TNFe& NFe() { return nfe_; }
  const TNFe& NFe() const { return nfe_; }

  const std::string& XMLOriginal() const { return xmlOriginal_; }
  // Stores the text with the UTF-8 declaration; a signed text is also the signed XML.
  void setXMLOriginal(const std::string& xml);
  // The signed XML; the note is signed first when it is not.
  const std::string& XMLAssinado();
  bool Assinada() const { return !xmlAssinado_.empty(); }
  void setXMLAssinado(const std::string& xml) { xmlAssinado_ = xml; }

  // Authorised (100, 150); processed (authorised or denied: 100, 110, 150, 301, 302, 303);
  // cancelled (101, 135, 151, 155).
  bool Confirmada() const;
  bool Processada() const;
  bool Cancelada() const;
  int cStat() const { return nfe_.procNFe.cStat; }
  const std::string& Msg() const { return nfe_.procNFe.xMotivo; }
  // The digits of infNFe's Id: the access key.
  std::string NumID() const;
  const std::string& Alertas() const { return alertas_; }
  const std::string& ErroValidacao() const { return erroValidacao_; }
  const std::string& ErroValidacaoCompleto() const { return erroValidacaoCompleto_; }
  std::string NomeArq;

  std::string GerarXML();
  void Assinar();
  // Raises ERUDaNFeException with the validation error.
  void Validar();
  bool VerificarAssinatura();
  // The authorities' rejection rules; the report stays in ErroRegrasdeNegocios.
  bool ValidarRegrasdeNegocios();
  const std::string& ErroRegrasdeNegocios() const { return erroRegras_; }
  bool LerXML(const std::string& xml);
  // The INI exchange form: reads the text into the model and generates the XML; writes
  // the model's INI (a note whose key does not check is refused).
  bool LerArqIni(const std::string& ini);
  std::string GerarNFeIni();
  bool GravarXML(const std::string& nomeArquivo = "", const std::string& pathArquivo = "");
  // The note's XML (generated when there is none yet) into a stream, replacing nothing
  // else the caller wrote before.
  bool GravarStream(std::ostream& saida);
  // The pipe-separated TXT form of the note (its XML is generated in the same pass).
  std::string GerarTXT();
  // The TXT under the note's computed name with the extension ".txt".
  bool GravarTXT(const std::string& nomeArquivo = "", const std::string& pathArquivo = "");
  // The note's XML (key + "-nfe.xml") to `para` through the component's mail link, with
  // the DANFE's PDF when asked and a print component is linked.
  void EnviarEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>& mensagem = {},
                   bool enviaPDF = true, const std::vector<std::string>& cc = {},
                   const std::vector<std::string>& anexos = {}, const std::vector<std::string>& replyTo = {});
  std::string NomeArquivoPadrao() const;
  std::string CalcularNomeArquivoCompleto(std::string nomeArquivo = "", std::string pathArquivo = "");
  // The note's DANFE through the linked print component: printed, as a PDF file, or as
  // a PDF in `stream` (emptied first).
  void Imprimir();
  void ImprimirPDF();
  bool ImprimirPDF(QIODevice& stream);

 private:
  TConfiguracoesNFe& Conf() const;
  TRUDaNFeImpressao& DANFEExigido() const;
  TRUDaNFe& owner_;
  TNFe nfe_;
  std::string xmlOriginal_, xmlAssinado_, alertas_, erroValidacao_, erroValidacaoCompleto_, erroRegras_;
};

class TNotasFiscais {
 public:
  explicit TNotasFiscais(TRUDaNFe& owner) : owner_(owner) {}
  NotaFiscal& Add();
  // A new note at `indice` (the end when it is past the last note).
  NotaFiscal& Insert(std::size_t indice);
  NotaFiscal& Items(std::size_t i) { return *notas_.at(i); }
  NotaFiscal& operator[](std::size_t i) { return *notas_.at(i); }
  std::size_t Count() const { return notas_.size(); }
  bool empty() const { return notas_.empty(); }
  void Clear() { notas_.clear(); }
  auto begin() { return notas_.begin(); }
  auto end() { return notas_.end(); }

  void GerarNFe();
  // Signs every note; `somenteNaoAssinadas` keeps the signed text of a note already
  // signed (a resend sends the same document).
  void Assinar(bool somenteNaoAssinadas = false);
  void Validar();
  bool VerificarAssinatura(std::string& erros);
  bool ValidarRegrasdeNegocios(std::string& erros);

  // Each note of the text (bare NFe or nfeProc, several in a row) becomes a new note.
  // Returns how many notes this call added.
  int LoadFromString(const std::string& xml, bool gerarNFe = false);
  int LoadFromFile(const std::string& caminho, bool gerarNFe = false);
  int LoadFromStream(std::istream& entrada, bool gerarNFe = false);
  // A new note read from the INI exchange form; true when the collection holds a note.
  bool LoadFromIni(const std::string& ini);
  // The INI form of the first note; empty with no notes.
  std::string GerarIni();
  // The TXT of every note in one file ("NOTA FISCAL|" and the count first), at the path
  // given or as "NFe.TXT" in the save folder; false with no notes.
  bool GravarTXT(const std::string& pathNomeArquivo = "");
  // Saves every note. With one note the name is used as it is; with several, each note
  // is saved under its own standard name in the folder of `pathNomeArquivo`, so no note
  // overwrites another. False at the first note not saved.
  bool GravarXML(const std::string& pathNomeArquivo = "");
  // Every note through the linked print component (it prints the component's notes);
  // the stream forms empty the stream first.
  void Imprimir();
  void ImprimirCancelado();
  void ImprimirResumido();
  void ImprimirPDF();
  void ImprimirResumidoPDF();
  void ImprimirPDF(QIODevice& stream);
  void ImprimirResumidoPDF(QIODevice& stream);

 private:
  TRUDaNFeImpressao& DANFEExigido() const;
  TRUDaNFe& owner_;
  std::vector<std::unique_ptr<NotaFiscal>> notas_;
};

}  // namespace fiscal
