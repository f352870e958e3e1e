/*
 * Prints stored NFS-e notes to PDF, one note per call. The first call builds the component and its
 * print object from the settings, and later calls reuse them. A call loads the XML, completes the
 * note from the database and streams the print into the target file. A print that fails or comes
 * out empty is deleted and reported by exception.
 */
#include "fiscalscreens/DFeExportarNFSe.h"

#include <QFile>

#include <stdexcept>

#include "fiscal/impressao/RUDaNFSeXDANFSe.h"
#include "platform/db/db.h"
#include "sales/fiscal/NFSeConsultas.h"
#include "sales/fiscal/NFSeTela.h"

namespace configfiscal {

struct ImpressaoNFSeExportacao::Estado {
  nfse::TRUDaNFSeX componente;
  ::fiscal::TRUDaNFSeXDANFSeRL danfse;
};

ImpressaoNFSeExportacao::ImpressaoNFSeExportacao(db::Connection& c, std::filesystem::path instalacao)
    : c_(c), instalacao_(std::move(instalacao)) {}

ImpressaoNFSeExportacao::~ImpressaoNFSeExportacao() = default;

void ImpressaoNFSeExportacao::Imprime(const std::string& xml, bool cancelada, const std::filesystem::path& pdf) {
  if (!e_) {
    // Kept in a local until the setup returns: if it throws, e_ stays null and the next call tries
    // the setup again.
    auto e = std::make_unique<Estado>();
    vendas::fiscal::PreparaLeituraNFSe(c_, e->componente, e->danfse, instalacao_);
    e_ = std::move(e);
  }
  auto& lista = e_->componente.NotasFiscais();
  lista.Clear();
  if (!lista.LoadFromString(xml, true) || lista.Count() == 0)
    throw std::runtime_error("O arquivo XML da NFS-e não pôde ser lido.");
  vendas::fiscal::CompletaPrestadorTomadorNFSeX(c_, e_->componente);
  e_->danfse.Cancelada = cancelada;
  QFile f(QString::fromStdString(pdf.string()));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("Não foi possivel gravar o arquivo " + pdf.string());
  try {
    lista.Items(0).ImprimirPDF(&f);
  } catch (...) {
    // The print object outlives the call, so the stamp is taken back on this path too.
    e_->danfse.Cancelada = false;
    f.close();
    f.remove();
    throw;
  }
  e_->danfse.Cancelada = false;
  const bool gravado = f.flush() && f.error() == QFileDevice::NoError;
  f.close();
  if (!gravado || f.size() == 0) {
    f.remove();
    throw std::runtime_error("Não foi possivel gravar o arquivo " + pdf.string());
  }
}

}  // namespace configfiscal
