#pragma once
// The notes an NF-e component works on: each note holds its model, its generated, signed
// or read XML and the results of its checks; the collection generates, signs, validates,
// loads and saves them.
#include <iosfwd>
#include <string>
#include <vector>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/dfe/DocumentoDFe.h"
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

class NotaFiscal : public TDocumentoDFe {
 public:
  explicit NotaFiscal(TRUDaNFe& owner);

  TNFe& NFe() { return nfe_; }
  const TNFe& NFe() const { return nfe_; }
  bool Assinada() const { return TemXMLAssinado(); }
  void setXMLAssinado(const std::string& xml) { xmlAssinado_ = xml; }

  // Authorised (100, 150); processed (authorised or denied: 100, 110, 150, 301, 302, 303);
  // cancelled (101, 135, 151, 155).
  bool Confirmada() const;
  bool Processada() const;
  bool Cancelada() const;
  int cStat() const { return nfe_.procNFe.cStat; }
  const std::string& Msg() const { return nfe_.procNFe.xMotivo; }
  std::string NumID() const override;

  std::string GerarXML() override;
  void Assinar() override;
  void Validar() override;
  bool VerificarAssinatura() override;
  bool ValidarRegrasdeNegocios() override;
  bool LerXML(const std::string& xml) override;
  // The INI exchange form: reads the text into the model and generates the XML; writes
  // the model's INI (a note whose key does not check is refused).
  bool LerArqIni(const std::string& ini) override;
  std::string GerarNFeIni();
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
  // The note's DANFE through the linked print component: printed, as a PDF file, or as
  // a PDF in `stream` (emptied first).
  void Imprimir();
  void ImprimirPDF();
  bool ImprimirPDF(QIODevice& stream);

 private:
  const char* SufixoArquivo() const override { return "-nfe.xml"; }
  std::string PastaDoDocumento() override;
  [[noreturn]] void Falhar(const std::string& mensagem) const override { throw ERUDaNFeException(mensagem); }
  TConfiguracoesNFe& Conf() const;
  TRUDaNFeImpressao& DANFEExigido() const;
  TRUDaNFe& owner_;
  TNFe nfe_;
};

class TNotasFiscais : public TListaDFe<NotaFiscal, TRUDaNFe, ERUDaNFeException> {
 public:
  using TListaDFe::TListaDFe;
  // A new note at `indice` (the end when it is past the last note).
  NotaFiscal& Insert(std::size_t indice);

  void GerarNFe();
  // Each note of the text (bare NFe or nfeProc, several in a row) becomes a new note.
  // Returns how many notes this call added.
  int LoadFromString(const std::string& xml, bool gerarNFe = false) override;
  int LoadFromStream(std::istream& entrada, bool gerarNFe = false);
  // The INI form of the first note; empty with no notes.
  std::string GerarIni();
  // The TXT of every note in one file ("NOTA FISCAL|" and the count first), at the path
  // given or as "NFe.TXT" in the save folder; false with no notes.
  bool GravarTXT(const std::string& pathNomeArquivo = "");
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
  std::string NenhumCarregado() const override;
  TRUDaNFeImpressao& DANFEExigido() const;
};

}  // namespace fiscal
